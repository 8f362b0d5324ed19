/*
 * Builds a fixed-size information dialog whose widgets are all made in the constructor and owned
 * through Qt's parent chain, so nothing is deleted by hand. Texts, picture and web button sit on a
 * coloured panel, the OK button below it on the dialog itself. The constructor ends with
 * FormCreate, which reads a label's text back and so needs that label built first. Later, control
 * returns here only through the web button and the show event; OK goes straight to
 * QDialog::accept.
 */
#include "AboutBoxUnit.h"

#include "TScreenCentre.h"
#include "TShell.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

const QString TAboutBox::WebAddress = QStringLiteral("https://ordanix.example.org");

namespace {

// The parent owns the returned label. Top alignment replaces QLabel's vertical centring, so a
// single line in a taller rectangle, such as the 33 pixels of Comments, starts at its upper edge.
QLabel *PlaceLabel(QWidget *parent, const QString &text, const QRect &place, bool wrap = false)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// Every control at its fixed place, in pixels at 96 dots per inch.
TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(664, 453);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 649, 385);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    // Without this the panel would not fill itself with the Window colour set below; the labels on
    // it show that colour through.
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(240, 202, 166));
    palette.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(palette);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(16, 40, 306, 322);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/about/ordanix_about.png")));

    ProductName = PlaceLabel(Panel1, QStringLiteral("Norvane Ordanix 1.0"), QRect(8, 8, 406, 27));
    QFont title(QStringLiteral("Arial Narrow"));
    title.setPixelSize(24);
    title.setBold(true);
    ProductName->setFont(title);

    Copyright = PlaceLabel(Panel1, QStringLiteral("© XXXX Norvane Software"), QRect(336, 40, 208, 13));
    Comments = PlaceLabel(Panel1, QStringLiteral("Norvane Software, Kontakt: info@ordanix.example.org"),
                          QRect(336, 56, 257, 33), true);
    Label1 = PlaceLabel(Panel1, QStringLiteral("Ideen sammeln, ordnen, verbinden."), QRect(336, 96, 283, 13));
    // A copy of the font inherited from the dialog, so only the weight changes and the 11 pixel
    // size stays.
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = PlaceLabel(Panel1, QStringLiteral("Ein Editor für Ideendiagramme."), QRect(336, 112, 238, 13));
    Label3 = PlaceLabel(Panel1,
                        QStringLiteral("Ordanix hält Ihre Gedanken als Kästchen mit Verbindungen und "
                                       "Pfeilen fest, ordnet sie auf Knopfdruck und druckt sie in echter "
                                       "Größe. Neuigkeiten und Hilfe finden Sie unter "
                                       "ordanix.example.org."),
                        QRect(336, 131, 238, 121), true);

    // The caption is the host part alone, without the scheme, and follows WebAddress when that
    // changes.
    BitBtnXP1 = new QPushButton(QUrl(WebAddress).host(), Panel1);
    BitBtnXP1->setGeometry(336, 240, 169, 25);
    BitBtnXP1->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    connect(BitBtnXP1, &QPushButton::clicked, this, &TAboutBox::BitBtnXP1Click);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry(241, 404, 181, 37);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
}

// The year goes in once, when the dialog is made at start.
void TAboutBox::FormCreate()
{
    QString caption = Copyright->text();
    const qsizetype at = caption.indexOf(QStringLiteral("XXXX"));
    // A text without the placeholder is set back unchanged, so calling this again does no harm.
    if (at >= 0)
        caption.replace(at, 4, QString::number(QDate::currentDate().year()));
    Copyright->setText(caption);
}

void TAboutBox::BitBtnXP1Click()
{
    ShellOpen(QUrl(WebAddress));
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}
