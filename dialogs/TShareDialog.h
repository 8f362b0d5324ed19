#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// The questions of editing together: where to share ("Gemeinsam
// bearbeiten..."), which invitation to follow ("... beitreten..."), and the
// invitation to pass on once a room is open. Under the test's dialog script
// each takes its answer from there: the fields as lines of one text.
class TShareDialog : public QDialog
{
    Q_OBJECT

public:
    struct TAnswers
    {
        QString first; // the server, or the invitation
        QString room;  // empty when joining
        QString name;
    };

    // Server, room and the user's name, the suggestions filled in.
    static std::optional<TAnswers> AskRoom(QWidget *parent, const TAnswers &suggested);
    // An invitation line and the user's name.
    static std::optional<TAnswers> AskInvitation(QWidget *parent, const QString &name);
    // The invitation as one line to copy, with "Kopieren".
    static void ShowInvitation(QWidget *parent, const QString &line);

private:
    TShareDialog(QWidget *parent, const QString &caption);
    QLineEdit *AddField(const QString &label, const QString &text);
    std::optional<TAnswers> Run(const QString &kind, QLineEdit *first, QLineEdit *room, QLineEdit *name);

    class QFormLayout *form;
};
