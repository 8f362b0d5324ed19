#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// "Info": the product picture, the maker, the rights with the current year,
// and a button that opens the program's web page.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    static const QString WebAddress;

    QFrame *Panel1;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Copyright;
    QLabel *Comments;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *BitBtnXP1;
    QPushButton *BitBtn1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void BitBtnXP1Click();
};
