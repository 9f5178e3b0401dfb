// What the window does after a change without making the key wait: the
// previews of hidden pages catch up when they are shown or read, a shown one
// once per turn of the event loop; the accessible description of faults is
// current when read; the modified mark compares only what changed; a load
// lays out each editing box once.

#include "FakeServices.h"
#include "markup/MarkerScanner.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A body and what its preview shows.
const QString Marked = u"\\n<jc>\\nHi \\n<dc=255,0,0>\\nred\\n<br>\\nend"_s;
const QString MarkedShown = u"Hi (R:255,G:0,B:0) red\rend"_s;

// How a test reads a preview box.
enum class Reading
{
    ShowTab,
    Text,
    AccessibleValue,
    AccessibleText,
    Pause
};

// The preview box's own document, read without bringing it up to date.
QString heldText(const PreviewBox &box)
{
    return box.document()->toPlainText().replace(u'\n', u'\r');
}

} // namespace

class TestWindowFollow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hiddenPreviewCatchesUpWhenShownOrRead_data();
    void hiddenPreviewCatchesUpWhenShownOrRead();
    void shownPreviewOncePerTurn();
    void copyLeavesHiddenPreviewsUntilRead();
    void descriptionCurrentWhenRead();
    void modifiedMark_data();
    void modifiedMark();
    void loadLaysOutEachBoxOnce();
    void longWriteColouredAsShown_data();
    void longWriteColouredAsShown();

private:
    EditingBox *box(int index) const
    {
        return m_window->findChild<EditingBox *>(u"rtbText_%1"_s.arg(index));
    }
    PreviewBox *previewBox(int index) const
    {
        return m_window->findChild<PreviewBox *>(u"rtbText_%1"_s.arg(index));
    }
    TabControl *tabMain() const { return m_window->findChild<TabControl *>(u"tabMain"_s); }
    static void writeSchema(const QString &folder, const QString &name, const QString &body);

    QTemporaryDir m_data;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestWindowFollow::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestWindowFollow::init()
{
    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestWindowFollow::cleanup()
{
    m_window.reset();
    m_services.reset();
}

void TestWindowFollow::writeSchema(const QString &folder, const QString &name, const QString &body)
{
    SchemaDocument document;
    document.schemaName = name;
    document.folder = folder;
    document.fontName = u"Papyrus14"_s;
    for (LanguageEntry &entry : document.entries)
        entry = {u"Title"_s, body};
    const SaveResult saved = saveSchema(document, QDateTime::currentDateTime());
    QVERIFY2(saved.saved, qPrintable(saved.message));
}

void TestWindowFollow::hiddenPreviewCatchesUpWhenShownOrRead_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<Reading>("reading");

    QTest::newRow("English, tab shown") << 0 << Reading::ShowTab;
    QTest::newRow("French, tab shown") << 1 << Reading::ShowTab;
    QTest::newRow("English, Text") << 0 << Reading::Text;
    QTest::newRow("Italian, Text") << 3 << Reading::Text;
    QTest::newRow("German, screen reader's value") << 2 << Reading::AccessibleValue;
    QTest::newRow("English, screen reader's text") << 0 << Reading::AccessibleText;
    QTest::newRow("French, pause in typing") << 1 << Reading::Pause;
}

void TestWindowFollow::hiddenPreviewCatchesUpWhenShownOrRead()
{
    QFETCH(int, language);
    QFETCH(Reading, reading);
    tabMain()->setCurrentIndex(language);
    EditingBox *editing = box(language);
    PreviewBox *preview = previewBox(language + 4);
    QSignalSpy refreshes(preview, &PreviewBox::Change);

    // Key by key, the hidden preview is left as it was.
    editing->setFocus();
    QTest::keyClicks(editing, Marked);
    QCOMPARE(editing->Text(), Marked);
    QCOMPARE(refreshes.count(), 0);
    QCOMPARE(heldText(*preview), QString());

    switch (reading) {
    case Reading::ShowTab:
        tabMain()->setCurrentIndex(language + 4);
        QVERIFY(preview->isVisible());
        break;
    case Reading::Text:
        QCOMPARE(preview->Text(), MarkedShown);
        break;
    case Reading::AccessibleValue:
        QCOMPARE(QAccessible::queryAccessibleInterface(preview)->text(QAccessible::Value),
                 QString(MarkedShown).replace(u'\r', u'\n'));
        break;
    case Reading::AccessibleText: {
        QAccessibleTextInterface *text =
            QAccessible::queryAccessibleInterface(preview)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(MarkedShown.size()));
        QCOMPARE(text->text(0, 2), u"Hi"_s);
        break;
    }
    case Reading::Pause:
        QTRY_COMPARE(refreshes.count(), 1);
        break;
    }
    // The preview holds the rendering itself, rendered once for all the keys.
    QCOMPARE(heldText(*preview), MarkedShown);
    QCOMPARE(preview->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter,
             Qt::AlignHCenter);
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(preview->Text(), MarkedShown);
    QCOMPARE(refreshes.count(), 1);
}

void TestWindowFollow::shownPreviewOncePerTurn()
{
    // A load while the English preview is in front writes its body.
    tabMain()->setCurrentIndex(4);
    PreviewBox *preview = previewBox(4);
    QVERIFY(preview->isVisible());
    QSignalSpy refreshes(preview, &PreviewBox::Change);
    for (const QString &text : {u"one"_s, u"one two"_s, Marked})
        box(0)->setText(text);
    QCOMPARE(refreshes.count(), 0);

    QTRY_COMPARE(refreshes.count(), 1);
    QCOMPARE(heldText(*preview), MarkedShown);
    QCoreApplication::processEvents();
    QCOMPARE(refreshes.count(), 1);
}

void TestWindowFollow::copyLeavesHiddenPreviewsUntilRead()
{
    box(0)->setText(Marked);
    QSignalSpy german(previewBox(6), &PreviewBox::Change);
    m_window->findChild<QPushButton *>(u"cmdCopy_0"_s)->click();
    for (int language = 1; language < 4; ++language)
        QCOMPARE(box(language)->Text(), Marked);
    QCOMPARE(german.count(), 0);
    for (int language = 0; language < 4; ++language)
        QCOMPARE(previewBox(language + 4)->Text(), MarkedShown);
    QCOMPARE(german.count(), 1);
}

void TestWindowFollow::descriptionCurrentWhenRead()
{
    EditingBox *french = box(1);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(french);
    const QString fault = u"The colour marker's red component \"300\" is not a whole number from 0 "
                          u"to 255 in plain digits: the game reads it as 255."_s;
    french->setText(u"A \\n<dc=300,0,0>\\n"_s);
    QVERIFY(accessible->text(QAccessible::Description).endsWith(fault));

    // Mended and broken again within one turn: a read gets the latest.
    french->setText(u"A \\n<dc=30,0,0>\\n"_s);
    QCOMPARE(accessible->text(QAccessible::Description), french->toolTip());
    french->setText(u"A \\n<dc=301,0,0>\\n"_s);
    QVERIFY(accessible->text(QAccessible::Description)
                .endsWith(QString(fault).replace(u"300"_s, u"301"_s)));

    // Unread, the description follows once the turn is over.
    french->setText(u"A"_s);
    QVERIFY(!french->accessibleDescription().isEmpty());
    QTRY_VERIFY(french->accessibleDescription().isEmpty());
}

void TestWindowFollow::modifiedMark_data()
{
    QTest::addColumn<QString>("before"); // what the window did first: "", "load" or "save"
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("shown"); // the language's page is in front

    for (const QString &before : {QString(), u"load"_s, u"save"_s}) {
        const QString name = before.isEmpty() ? u"at start"_s : u"after "_s + before;
        QTest::newRow(qPrintable(name + u", English"_s)) << before << 0 << true;
        QTest::newRow(qPrintable(name + u", German hidden"_s)) << before << 2 << false;
    }
}

void TestWindowFollow::modifiedMark()
{
    QFETCH(QString, before);
    QFETCH(int, language);
    QFETCH(bool, shown);
    const QString stored = before.isEmpty() ? QString() : u"Stored \\n<br>\\n text"_s;
    QTemporaryDir files;
    QVERIFY(files.isValid());
    if (!before.isEmpty()) {
        m_window->findChild<QLineEdit *>(u"txtLoc"_s)->setText(files.path());
        m_window->findChild<QLineEdit *>(u"txtName"_s)->setText(u"kept"_s);
    }
    if (before == u"load"_s) {
        writeSchema(files.path(), u"kept"_s, stored);
        m_window->findChild<QPushButton *>(u"cmdLoad"_s)->click();
    } else if (before == u"save"_s) {
        for (int i = 0; i < 4; ++i)
            box(i)->setText(stored);
        QVERIFY(m_window->isWindowModified());
        m_window->findChild<QPushButton *>(u"cmdSave"_s)->click();
    }
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCOMPARE(box(language)->Text(), stored);
    QVERIFY(!m_window->isWindowModified());

    tabMain()->setCurrentIndex(shown ? language : (language + 1) % 4);
    EditingBox *editing = box(language);
    QCOMPARE(editing->isVisible(), shown);
    editing->setFocus();
    editing->setSelStart(stored.size());

    // A character typed and deleted again.
    QTest::keyClick(editing, Qt::Key_X);
    QVERIFY(m_window->isWindowModified());
    QTest::keyClick(editing, Qt::Key_Backspace);
    QVERIFY(!m_window->isWindowModified());

    // A character replaced by another leaves the length as it was.
    editing->setSelStart(0);
    editing->setSelLength(1);
    QTest::keyClick(editing, Qt::Key_Q);
    QCOMPARE(editing->Text().size(), stored.isEmpty() ? 1 : stored.size());
    QVERIFY(m_window->isWindowModified());
    editing->undoStep();
    QCOMPARE(editing->Text(), stored);
    QVERIFY(!m_window->isWindowModified());

    // A title and the font count as much as a body.
    auto *title = m_window->findChild<QLineEdit *>(u"txtTitle_%1"_s.arg(language));
    title->setText(title->text() + u"!"_s);
    QVERIFY(m_window->isWindowModified());
    title->setText(title->text().chopped(1));
    QVERIFY(!m_window->isWindowModified());
}

void TestWindowFollow::loadLaysOutEachBoxOnce()
{
    QString body;
    while (body.size() < 32767)
        body += u"The keep stands on a hill, dark and silent.\\n<br>\\n"_s;
    body.truncate(32767);
    QTemporaryDir files;
    QVERIFY(files.isValid());
    writeSchema(files.path(), u"long"_s, body);

    // A box laid out at a second width, as when its scroll bar appears, lays
    // out its lines at the width of its viewport then. A long text may be
    // laid out in steps, each reporting the size so far, all at one width.
    std::array<QSet<int>, 4> widths{};
    for (int i = 0; i < 4; ++i) {
        EditingBox *editing = box(i);
        connect(editing->document()->documentLayout(),
                &QAbstractTextDocumentLayout::documentSizeChanged, this, [&widths, i, editing] {
                    widths[std::size_t(i)].insert(editing->viewport()->width());
                });
    }
    m_window->Load(u"long"_s, files.path());
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    // Each page in turn brought to the front, drawn and scrolled to its end.
    for (int i = 0; i < 4; ++i) {
        tabMain()->setCurrentIndex(i);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCoreApplication::processEvents();
        EditingBox *editing = box(i);
        QCOMPARE(editing->Text(), body);
        editing->setSelStart(body.size());
        editing->ensureCursorVisible();
        QCoreApplication::processEvents();
        // Laid out to its last line.
        const QTextLayout *layout = editing->document()->lastBlock().layout();
        QVERIFY(layout->lineCount() > 0);
        // The plain layout measures its document in lines.
        QVERIFY(editing->document()->documentLayout()->documentSize().height() >
                10 * editing->viewport()->height() / editing->fontMetrics().lineSpacing());
        QCOMPARE(widths[std::size_t(i)].size(), 1);
    }
}

void TestWindowFollow::longWriteColouredAsShown_data()
{
    QTest::addColumn<bool>("copied");
    QTest::newRow("loaded") << false;
    QTest::newRow("copied from English") << true;
}

void TestWindowFollow::longWriteColouredAsShown()
{
    QFETCH(bool, copied);
    // A faulty colour marker on every line: each line shown is underlined.
    QString body;
    while (body.size() < 32000)
        body += u"The keep \\n<dc=300,0,0>\\nstands.\\n<br>\\n"_s;
    QTemporaryDir files;
    QVERIFY(files.isValid());
    if (copied) {
        box(0)->setText(body);
        m_window->findChild<QPushButton *>(u"cmdCopy_0"_s)->click();
        for (int i = 1; i < 4; ++i)
            QCOMPARE(box(i)->Text(), body);
    } else {
        writeSchema(files.path(), u"long"_s, body);
        m_window->Load(u"long"_s, files.path());
    }
    QCOMPARE(m_services->messages, QList<FakeServices::Message>());
    QCoreApplication::processEvents();

    // Whether the line is underlined where its colour marker's red is.
    const auto faultShown = [](const QTextBlock &block) {
        const qsizetype red = block.text().indexOf(u"300"_s);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
                range.format.underlineColor() ==
                    MarkupHighlighter::faultColour(FaultSeverity::Error) &&
                range.start <= red && red < range.start + range.length)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 4; ++i) {
        EditingBox *editing = box(i);
        const auto *highlighter = editing->document()->findChild<MarkupHighlighter *>();
        QVERIFY(highlighter);
        // What the shown box shows first is coloured by the time the write
        // is over; a hidden page's once it is drawn.
        if (i > 0) {
            tabMain()->setCurrentIndex(i);
            editing->viewport()->grab();
        }
        QVERIFY(faultShown(editing->document()->firstBlock()));
        // The lines further down, once they are drawn.
        QCoreApplication::processEvents();
        for (const qsizetype at : {body.size() / 2, body.size()}) {
            editing->setSelStart(at);
            editing->ensureCursorVisible();
            editing->viewport()->grab();
            const QTextBlock shown = editing->textCursor().block().previous();
            QVERIFY(!highlighter->isWaiting(shown));
            QVERIFY2(faultShown(shown), qPrintable(shown.text()));
        }
    }
}

QTEST_MAIN(TestWindowFollow)
#include "test_window_follow.moc"
