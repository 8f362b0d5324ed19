#pragma once

#include <QDir>
#include <QFileDialog>

// Qt's file dialog, which in its open mode also takes a name typed without
// its extension or in another case, as long as it names one file: "plan"
// or "PLAN.ODX" opens plan.odx.
class TTypedNameDialog : public QFileDialog
{
    Q_OBJECT

public:
    using QFileDialog::QFileDialog;

    // The file a name typed into an open dialog means: the name itself,
    // else with the extension `suffix`, else the one file in the folder
    // whose name equals either when case is ignored. Empty when there is
    // none, or more than one.
    static QString ExistingFileFor(const QDir &folder, const QString &typed, const QString &suffix);

public Q_SLOTS:
    void accept() override;
};
