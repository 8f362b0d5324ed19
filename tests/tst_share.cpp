// Editing together against the real room server: two or three windows, each
// with its own share helper, edit one diagram at the same time and end with
// equal documents.

#include "TShareInvitation.h"
#include "TShareJson.h"
#include "TProgress.h"
#include "TRecovery.h"
#include "TShareMenu.h"
#include "TestShareServer.h"
#include "TestWindow.h"

#include "TKeyPanel.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

constexpr int kWaitMs = 20000;

TShareMenu &ShareOf(TMainForm &form)
{
    return *form.findChild<TShareMenu *>();
}

// The document as the project file holds it, the local selection left out.
std::string Content(TMainForm &form)
{
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        if (Box(form, i).selected)
            Box(form, i).selected = 0;
    form.PaintBox1Paint();
    return DocumentBytes(form);
}

void TypeInto(TMainForm &form, int box, const QString &text)
{
    form.EditIdee(box);
    for (const QChar c : text)
        form.Panel3KeyPress(std::u16string(1, c.unicode()));
    form.EndEditing();
}

void SelectOnly(TMainForm &form, int box)
{
    form.SelectOnly(box);
    form.PaintBox1Paint();
}

// Moves box `box` right by `presses` mm with the arrow keys (or ten times
// as far with Shift); each press is one step.
void MoveRight(TMainForm &form, int box, int presses, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SelectOnly(form, box);
    form.Panel3->setFocus();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(form.Panel3, Qt::Key_Right, modifiers);
}

void DeleteBox(TMainForm &form, int box)
{
    SelectOnly(form, box);
    form.DeleteSelectedObjects();
}

using TEdit = std::function<void(TMainForm &)>;

} // namespace

Q_DECLARE_METATYPE(TEdit)

class TstShare : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TestShareServer> server;
    std::vector<std::unique_ptr<TMainForm>> editors;
    QString invitation;

    TMainForm &Editor(std::size_t i) { return *editors.at(i); }

    // A first window shares a diagram of three boxes (Idee, Plan, Ziel;
    // Idee connected to Plan); `others` more windows join the room.
    bool OpenRoom(int others)
    {
        editors.push_back(NewTestWindow());
        TMainForm &first = *editors.back();
        AddBox(first, u"Idee", 10, 10);
        AddBox(first, u"Plan", 60, 10);
        AddBox(first, u"Ziel", 10, 60);
        AddLink(first, 0, 1, 2);
        first.SetChanged();
        first.PaintBox1Paint();
        const TShareRoom room{server->Url(), QStringLiteral("raum"), TShareInvitation::NewKey(), QStringLiteral("Anna")};
        invitation = TShareInvitation::Line(room);
        if (!ShareOf(first).ShareInvitation(invitation, QStringLiteral("Anna")))
            return false;
        if (!QTest::qWaitFor([&] { return ShareOf(first).InRoom(); }, kWaitMs))
            return false;
        const QString names[] = {QStringLiteral("Ben"), QStringLiteral("Clara")};
        for (int i = 0; i < others; ++i)
            if (!Join(names[i]))
                return false;
        return QTest::qWaitFor([&] { return ShareOf(first).Peers().size() == std::size_t(others); }, kWaitMs);
    }

    bool Join(const QString &name)
    {
        editors.push_back(NewTestWindow());
        TMainForm &form = *editors.back();
        form.SetUnChanged();
        if (!ShareOf(form).JoinInvitation(invitation, name))
            return false;
        return QTest::qWaitFor([&] { return ShareOf(form).InRoom() && form.ideen.Count() > 0; }, kWaitMs);
    }

    // Every window's document equals the first one's.
    bool AllEqual()
    {
        return QTest::qWaitFor(
            [&] {
                for (auto &editor : editors)
                    ShareOf(*editor).Flush();
                const std::string first = Content(Editor(0));
                for (auto &editor : editors)
                    if (Content(*editor) != first)
                        return false;
                return true;
            },
            kWaitMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = TestShareServer::Missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        env = std::make_unique<TestEnvironment>();
    }

    void init()
    {
        server = std::make_unique<TestShareServer>();
        QVERIFY(server->Start());
    }

    void cleanup()
    {
        for (auto &editor : editors)
            editor->SetUnChanged();
        editors.clear();
        server.reset();
        TDialogScript::Clear();
    }

    void joinerSeesTheDiagram()
    {
        QVERIFY(OpenRoom(1));
        QCOMPARE(Texts(Editor(1)), (QStringList{"Idee", "Plan", "Ziel"}));
        QCOMPARE(Links(Editor(1)), QStringLiteral("0-1:2"));
        QVERIFY(AllEqual());
    }

    // The menu's way: the questions, the invitation shown, a join with it.
    void menuSharesAndShowsTheInvitation()
    {
        editors.push_back(NewTestWindow());
        TMainForm &anna = Editor(0);
        AddBox(anna, u"Idee", 10, 10);
        anna.SetChanged();
        TDialogScript::Push(server->Url() + QStringLiteral("\nplan\nAnna"));
        ShareOf(anna).Gemeinsambearbeiten1->trigger();
        const TDialogScript::Shown shown = TDialogScript::Log().back();
        QCOMPARE(shown.kind, QStringLiteral("invitation"));
        const auto room = TShareInvitation::Parse(shown.text);
        QVERIFY(room);
        QCOMPARE(room->room, QStringLiteral("plan"));
        QCOMPARE(room->server, server->Url());
        QVERIFY(!ShareOf(anna).Gemeinsambearbeiten1->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(anna).InRoom(); }, kWaitMs));

        editors.push_back(NewTestWindow());
        TMainForm &ben = Editor(1);
        TDialogScript::Push(shown.text + QStringLiteral("\n\nBen"));
        ShareOf(ben).Beitreten1->trigger();
        QVERIFY(QTest::qWaitFor([&] { return Texts(ben) == QStringList{"Idee"}; }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(anna).Peers().size() == 1; }, kWaitMs));
        QCOMPARE(ShareOf(anna).Peers().front().name, QStringLiteral("Ben"));
        ShareOf(ben).Beenden1->trigger();
        QVERIFY(!ShareOf(ben).Sharing());
        QCOMPARE(Texts(ben), QStringList{"Idee"});
    }

    // Without Node.js there is no sharing, and the user is told why.
    void missingNodeIsTold()
    {
        qputenv("ORDANIX_NODE", "/nonexistent/node");
        editors.push_back(NewTestWindow());
        TDialogScript::Push(server->Url() + QStringLiteral("\nplan\nAnna"));
        TDialogScript::Push(mrOk);
        ShareOf(Editor(0)).Gemeinsambearbeiten1->trigger();
        qunsetenv("ORDANIX_NODE");
        QVERIFY(QTest::qWaitFor([&] { return !ShareOf(Editor(0)).Sharing(); }, kWaitMs));
        QVERIFY2(TDialogScript::Log().back().text.contains(QStringLiteral("Node.js")),
                 qPrintable(TDialogScript::Log().back().text));
    }

    // Both edit before either hears the other; they end alike.
    void concurrentEditsEndEqual_data()
    {
        QTest::addColumn<TEdit>("first");
        QTest::addColumn<TEdit>("second");
        QTest::addColumn<int>("boxes");
        QTest::newRow("the same box typed by two")
            << TEdit([](TMainForm &f) { TypeInto(f, 0, "A"); }) << TEdit([](TMainForm &f) { TypeInto(f, 0, "B"); }) << 3;
        QTest::newRow("moved by one, deleted by the other")
            << TEdit([](TMainForm &f) { MoveRight(f, 1, 3); }) << TEdit([](TMainForm &f) { DeleteBox(f, 1); }) << 2;
        QTest::newRow("connected while deleted")
            << TEdit([](TMainForm &f) {
                   SelectOnly(f, 2);
                   f.ConnectSelectionTo(1, 2, true);
               })
            << TEdit([](TMainForm &f) { DeleteBox(f, 1); }) << 2;
        QTest::newRow("arranged while typed")
            << TEdit([](TMainForm &f) {
                   for (std::uint32_t i = 0; i < f.ideen.Count(); ++i)
                       Box(f, i).selected = 1;
                   f.Anordnen(2);
               })
            << TEdit([](TMainForm &f) { TypeInto(f, 1, "!"); }) << 3;
        QTest::newRow("new boxes in both")
            << TEdit([](TMainForm &f) { f.CreateNewIdee(100, 100); })
            << TEdit([](TMainForm &f) { f.CreateNewIdee(120, 120); }) << 5;
    }

    void concurrentEditsEndEqual()
    {
        QFETCH(TEdit, first);
        QFETCH(TEdit, second);
        QFETCH(int, boxes);
        QVERIFY(OpenRoom(2));
        // In one turn of the event loop: neither window has heard the other.
        first(Editor(1));
        second(Editor(2));
        Editor(1).EndEditing();
        Editor(2).EndEditing();
        QVERIFY(AllEqual());
        QCOMPARE(int(Editor(0).ideen.Count()), boxes);
    }

    void undoTakesBackOnlyOwnStep()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &anna = Editor(0), &ben = Editor(1);
        MoveRight(anna, 0, 2);
        QVERIFY(AllEqual());
        MoveRight(ben, 1, 1, Qt::ShiftModifier);
        QVERIFY(AllEqual());
        QTRY_VERIFY_WITH_TIMEOUT(anna.UndoBtn->isEnabled(), kWaitMs);
        // One press, one step: Anna's second press goes, her first and Ben's stay.
        anna.UndoBtnClick();
        QVERIFY(QTest::qWaitFor([&] { return Box(ben, 0).x == 11; }, kWaitMs));
        QVERIFY(AllEqual());
        QCOMPARE(Box(anna, 0).x, 11.0);
        QCOMPARE(Box(anna, 1).x, 70.0);
        QTRY_VERIFY_WITH_TIMEOUT(anna.ReDoBtn->isEnabled(), kWaitMs);
        anna.ReDoBtnClick();
        QVERIFY(QTest::qWaitFor([&] { return Box(ben, 0).x == 12; }, kWaitMs));
        QCOMPARE(Box(ben, 1).x, 70.0);
        // Ben's own undo takes back his move, not Anna's.
        ben.UndoBtnClick();
        QVERIFY(QTest::qWaitFor([&] { return Box(anna, 1).x == 60; }, kWaitMs));
        QCOMPARE(Box(anna, 0).x, 12.0);
    }

    // A large room comes in in parts, a turn of the event loop each, so that
    // the window is never held long; the links come with the last part.
    void largeRoomComesInParts()
    {
        editors.push_back(NewTestWindow());
        TMainForm &anna = Editor(0);
        const int count = int(2 * TShareMenu::kBoxesPerPart + 500);
        for (int i = 0; i < count; ++i)
            AddBox(anna, u"Idee", (i % 100) * 30.0, (i / 100) * 10.0);
        for (int i = 1; i < count; ++i)
            AddLink(anna, i - 1, i, 2);
        anna.SetChanged();
        const TShareRoom room{server->Url(), QStringLiteral("gross"), TShareInvitation::NewKey(), QStringLiteral("Anna")};
        invitation = TShareInvitation::Line(room);
        QVERIFY(ShareOf(anna).ShareInvitation(invitation, QStringLiteral("Anna")));
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(anna).InRoom(); }, kWaitMs));
        editors.push_back(NewTestWindow());
        TMainForm &ben = Editor(1);
        int parts = 0;
        connect(&ShareOf(ben), &TShareMenu::Applied, this, [&] { ++parts; });
        QVERIFY(ShareOf(ben).JoinInvitation(invitation, QStringLiteral("Ben")));
        QVERIFY(QTest::qWaitFor([&] { return int(ben.links.Count()) == count - 1; }, kWaitMs));
        QCOMPARE(int(ben.ideen.Count()), count);
        QVERIFY2(parts >= 3, qPrintable(QString::number(parts)));
        QVERIFY(AllEqual());
    }

    // What comes while the user drags waits for the drop: the dragged boxes
    // keep their places in the array under the pointer.
    void dragHoldsTheRoomsChangesTillTheDrop()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &anna = Editor(0), &ben = Editor(1);
        auto px = [&](double mm, int scroll) { return TMainForm::MMtoPixel(mm, anna.Zoom(), scroll, anna.gdpi); };
        SelectOnly(anna, 0); // a press on a selected box drags it
        anna.PaintBox1MouseDown(Qt::LeftButton, px(12, anna.ScrollX()), px(12, anna.ScrollY()));
        anna.PaintBox1MouseMove(px(30, anna.ScrollX()), px(40, anna.ScrollY()));
        DeleteBox(ben, 1);
        QVERIFY(anna.inmove);
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(anna).Waiting() > 0; }, kWaitMs));
        QCOMPARE(anna.ideen.Count(), 3u);
        anna.PaintBox1MouseUp(Qt::LeftButton, px(30, anna.ScrollX()), px(40, anna.ScrollY()));
        QVERIFY(AllEqual());
        QCOMPARE(Texts(ben), (QStringList{"Idee", "Ziel"}));
        QVERIFY(Box(ben, 0).x > 20);
    }

    // Typing goes on in its box while another deletes a box before it.
    void typingFollowsItsBoxWhenAnotherGoes()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &anna = Editor(0), &ben = Editor(1);
        anna.EditIdee(2);
        anna.Panel3KeyPress(u"a");
        DeleteBox(ben, 0);
        QVERIFY(QTest::qWaitFor([&] { return anna.ideen.Count() == 2; }, kWaitMs));
        QVERIFY(anna.inedit);
        anna.Panel3KeyPress(u"b");
        anna.EndEditing();
        QVERIFY(AllEqual());
        QCOMPARE(Texts(ben), (QStringList{"Plan", "Zielab"}));
    }

    // A stream of small changes is told once, by name, for the status bar
    // and the screen reader.
    void othersWorkIsToldGathered()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &anna = Editor(0), &ben = Editor(1);
        // Each box counted once, however many presses moved it.
        MoveRight(ben, 0, 2);
        for (int box = 0; box < 3; ++box)
            MoveRight(ben, box, 1);
        QVERIFY(QTest::qWaitFor(
            [&] { return anna.statusBar()->currentMessage() == QStringLiteral("Ben hat 3 Rahmen verschoben"); }, kWaitMs));
    }

    // "Neu" while sharing: the window leaves the room, which keeps its diagram.
    void newDocumentLeavesTheRoom()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &anna = Editor(0), &ben = Editor(1);
        anna.SetChanged();
        TDialogScript::Push(mrNo);
        anna.Neu1Click();
        QVERIFY(!ShareOf(anna).Sharing());
        QCOMPARE(anna.ideen.Count(), 0u);
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(ben).Peers().empty(); }, kWaitMs));
        QCOMPARE(Texts(ben), (QStringList{"Idee", "Plan", "Ziel"}));
    }

    void wrongKeyIsRefused()
    {
        QVERIFY(OpenRoom(0));
        TShareRoom other = *TShareInvitation::Parse(invitation);
        other.key = TShareInvitation::NewKey();
        editors.push_back(NewTestWindow());
        TMainForm &intruder = *editors.back();
        TDialogScript::Push(mrOk);
        QVERIFY(ShareOf(intruder).JoinInvitation(TShareInvitation::Line(other), QStringLiteral("Eve")));
        QVERIFY(QTest::qWaitFor([&] { return !ShareOf(intruder).Sharing(); }, kWaitMs));
        QCOMPARE(intruder.ideen.Count(), 0u);
        QVERIFY(TDialogScript::Log().back().text.contains(QStringLiteral("Schlüssel passt nicht")));
        QCOMPARE(Editor(0).ideen.Count(), 3u);
    }

    // Another client writes into the room what no Ordanix would: each copy
    // leaves it out and says so, and takes the rest of the same batch.
    void hostileUpdateIsLeftOut()
    {
        QVERIFY(OpenRoom(1));
        QProcess eve;
        eve.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        eve.start(TShareSession::NodeProgram(), {TShareSession::HelperScript()});
        const TShareRoom room = *TShareInvitation::Parse(invitation);
        eve.write(TShareJson::OpenLine({room.server}, room.room, room.key, QStringLiteral("Eve"), false));
        QVERIFY(QTest::qWaitFor([&] { return eve.canReadLine() && eve.readLine().contains("\"ready\""); }, kWaitMs));
        const QByteArray style = R"({"lc":0,"fc":16777215,"f":{"n":"Tahoma","cs":1,"c":-16777208,"p":0,"s":0,"ppi":96,"sz":8}})";
        eve.write(R"({"t":"batch","ack":0,"step":true,"boxes":{)"
                  R"("90000000001":{"p":[1e300,0],"tx":"weit weg","st":)" + style + R"(},)"
                  R"("90000000002":{"p":[5,5],"tx":"gut","st":)" + style + R"(},)"
                  R"("90000000003":{"p":[5,5],"tx":"bunt","st":{"lc":"rot","fc":0,"f":{}}},)"
                  R"("abc":{"p":[5,5],"tx":"ohne Nummer","st":)" + style + R"(}},)"
                  R"("links":{"90000000002 1":3,"1 90000000002":7}})"
                  "\n");
        for (std::size_t i = 0; i < 2; ++i) {
            TMainForm &form = Editor(i);
            QVERIFY(QTest::qWaitFor([&] { return Texts(form).contains(QStringLiteral("gut")); }, kWaitMs));
            QCOMPARE(form.ideen.Count(), 4u);
            QVERIFY2(form.statusBar()->currentMessage().contains(QStringLiteral("ungültige Angaben")),
                     qPrintable(form.statusBar()->currentMessage()));
            QCOMPARE(Links(form), QStringLiteral("0-1:2"));
        }
        QVERIFY(AllEqual());
        eve.closeWriteChannel();
        eve.waitForFinished(5000);
    }

    // A diagram that does not reach the room shows its progress after a
    // while, and "Abbrechen" leaves the room, the diagram kept.
    void seedThatDoesNotArriveCanBeStopped()
    {
        editors.push_back(NewTestWindow());
        TMainForm &anna = Editor(0);
        AddBox(anna, u"Idee", 10, 10);
        anna.SetChanged();
        const TShareRoom room{server->Url(), QStringLiteral("fern"), TShareInvitation::NewKey(), QStringLiteral("Anna")};
        QVERIFY(ShareOf(anna).ShareInvitation(TShareInvitation::Line(room), QStringLiteral("Anna")));
        // The server goes the moment the room is open: the diagram stays unconfirmed.
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(anna).InRoom(); }, kWaitMs));
        server->Kill();
        TProgress::CancelAfter(1);
        QVERIFY(QTest::qWaitFor([&] { return !ShareOf(anna).Sharing(); }, kWaitMs));
        QVERIFY(std::any_of(TDialogScript::Log().begin(), TDialogScript::Log().end(), [](const TDialogScript::Shown &shown) {
            return shown.kind == QStringLiteral("progress") && shown.text.contains(QStringLiteral("„fern“"));
        }));
        QCOMPARE(Texts(anna), QStringList{"Idee"});
        QCOMPARE(anna.statusBar()->currentMessage(), QStringLiteral("Gemeinsames Bearbeiten abgebrochen"));
        QVERIFY(server->Start());
    }

    void serverRestartKeepsTheRoom()
    {
        QVERIFY(OpenRoom(0));
        TypeInto(Editor(0), 2, "!");
        QVERIFY(AllEqual());
        QVERIFY(server->Restart());
        QVERIFY(Join(QStringLiteral("Ben")));
        QCOMPARE(Texts(Editor(1)), (QStringList{"Idee", "Plan", "Ziel!"}));
    }

    // Work done while the room is out of reach is in the program's own
    // recovery copy too: a crash then loses no more than it would alone.
    void recoveryCopyHoldsOfflineWork()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &ben = Editor(1);
        server->Kill();
        QVERIFY(QTest::qWaitFor([&] { return !ShareOf(ben).Connected(); }, kWaitMs));
        TypeInto(ben, 1, " offline");
        TRecovery &recovery = *ben.findChild<TRecovery *>();
        recovery.WriteCopy();
        TIdee *aidee = nullptr;
        TLink *alink = nullptr;
        TDynaArray ideen(sizeof(TIdee), &aidee), links(sizeof(TLink), &alink);
        TOdxSettings settings;
        std::string error;
        QVERIFY(ParseOdx(ReadBytes(recovery.CopyPath()), ideen, links, settings, error));
        QCOMPARE(ideen.Count(), 3u);
        QCOMPARE(QString::fromStdU16String(std::u16string(IdeeText(*static_cast<const TIdee *>(ideen.At(1))))),
                 QStringLiteral("Plan offline"));
        ReleaseAllIdeen(ideen);
    }

    void offlineWorkMergesOnReturn()
    {
        QVERIFY(OpenRoom(1));
        TMainForm &anna = Editor(0), &ben = Editor(1);
        server->Kill();
        QVERIFY(QTest::qWaitFor([&] { return !ShareOf(anna).Connected(); }, kWaitMs));
        bool told = false;
        for (const QLabel *label : anna.statusBar()->findChildren<QLabel *>())
            told = told || label->text() == QStringLiteral("Verbindung unterbrochen: Änderungen werden nachgereicht");
        QVERIFY(told);
        TypeInto(anna, 0, " offline");
        anna.CreateNewIdee(80, 80);
        anna.EndEditing();
        TypeInto(ben, 1, " auch");
        // Ten seconds apart, then the server is back where it was.
        QTest::qWait(10000);
        QVERIFY(server->Start());
        QVERIFY(QTest::qWaitFor([&] { return ShareOf(anna).Connected() && ShareOf(ben).Connected(); }, kWaitMs));
        QVERIFY(AllEqual());
        QCOMPARE(Texts(ben).first(), QStringLiteral("Idee offline"));
        QCOMPARE(Texts(anna).at(1), QStringLiteral("Plan auch"));
        QCOMPARE(ben.ideen.Count(), 4u);
    }
};

QTEST_MAIN(TstShare)
#include "tst_share.moc"
