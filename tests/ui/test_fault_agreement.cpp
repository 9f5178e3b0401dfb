// The editing box and the checks judge a body's markers alike: for seeded
// random bodies, what the box underlines, in which colour and with which tool
// tip, is the body's own marker faults as checkEntry reports them.

#include "check/CheckEntry.h"
#include "markup/MarkerScanner.h"
#include "schema/SchemaDocument.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a body is made of: words and blanks, paragraphs, sound markers of
// every kind, and the faulty and broken ones a writer types by hand, among
// them markers that reach over a CR into the next paragraph.
const QStringList &fragments()
{
    static const QStringList pieces = {
        u"word"_s,
        u"the keep"_s,
        u" "_s,
        u"  "_s,
        u"\\n<jl>\\n"_s,
        u"\\n<jc>\\n"_s,
        u"\\n<jr>\\n"_s,
        u"\\n<br>\\n"_s,
        u"\\n<p>\\n"_s,
        u"\\n<pb>\\n"_s,
        u"\\n<dc=255,128,0>\\n"_s,
        u"\\n<dc=0,0,0>\\n"_s,
        u"\\n<dc=12.7,0,0>\\n"_s,
        u"\\n<dc= 12,0,0>\\n"_s,
        u"\\n<dc=300,-1,x>\\n"_s,
        u"\\n<dc=,,>\\n"_s,
        u"\\n<dc=12345,0,0>\\n"_s,
        u"\\n<dc=1,2,3>"_s,
        u"\\n<JL>\\n"_s,
        u"\\n<Br>\\n"_s,
        u"\\n<qq>\\n"_s,
        u"\\n<bx "_s,
        u"\\n<font=Papyrus14>\\n"_s,
        u"\\n<title=Keys"_s,
        u"\\n<br"_s,
        u"\\nXjlYZ"_s,
        u"\\n"_s,
        u"\\"_s,
        u"n"_s,
        u">"_s,
        u"<"_s,
        u","_s,
        u"12"_s,
        u"\r"_s,
        u"\\n<dc="_s,
        u"\\n<dc=1\r"_s,
    };
    return pieces;
}

QString randomBody(QRandomGenerator &random)
{
    QString body;
    const int count = random.bounded(0, 24);
    for (int i = 0; i < count; ++i)
        body += fragments().at(random.bounded(int(fragments().size())));
    return body;
}

// The marker faults of body that checkEntry reports, as the English body of
// an entry.
QList<Finding> markerFindings(const QString &body)
{
    static const QSet<QString> markerChecks = {
        MarkerChecks::UnknownMarker.toString(),    MarkerChecks::MarkerCase.toString(),
        MarkerChecks::SwallowingMarker.toString(), MarkerChecks::ColourComponent.toString(),
        MarkerChecks::UnclosedColour.toString(),   MarkerChecks::FileMarkerInBody.toString(),
    };
    SchemaDocument document;
    document.entry(Language::English).body = body;
    QList<Finding> findings;
    for (const Finding &finding : checkEntry(document)) {
        if (finding.language == Language::English && finding.field == FindingField::Body &&
            markerChecks.contains(finding.check))
            findings.append(finding);
    }
    return findings;
}

// The characters that the box underlines for a finding: its own, or for one
// that points at a place, the character there, the last one at the end.
std::pair<qsizetype, qsizetype> shownSpan(const Finding &finding, qsizetype bodySize)
{
    if (finding.length > 0)
        return {finding.offset, finding.offset + finding.length};
    const qsizetype at = std::min(finding.offset, bodySize - 1);
    return {at, at + 1};
}

// What the box shows at each offset of its text: ' ' nothing, 'e' an error's
// underline, 'w' a warning's, '?' any other.
QString shownMarks(const EditingBox &box)
{
    QString marks(box.Text().size(), u' ');
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
                continue;
            const QColor colour = range.format.underlineColor();
            const QChar mark = colour == MarkupHighlighter::faultColour(FaultSeverity::Error) ? u'e'
                               : colour == MarkupHighlighter::faultColour(FaultSeverity::Warning)
                                   ? u'w'
                                   : u'?';
            for (int i = 0; i < range.length; ++i)
                marks[box.textOffset(block.position() + range.start + i)] = mark;
        }
    }
    return marks;
}

} // namespace

class TestFaultAgreement : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_box = std::make_unique<EditingBox>(0);
        m_box->resize(400, 300);
        m_box->show();
        m_highlighter = std::make_unique<MarkupHighlighter>(m_box->document());
    }
    void cleanup()
    {
        m_highlighter.reset();
        m_box.reset();
    }

    void underlinesAreTheChecksMarkerFaults_data();
    void underlinesAreTheChecksMarkerFaults();
    void heldWriteColouredFromALineFurtherDown();
    void typingAfterAMarkerCutAtTheEnd();
    void markerReachingIntoALongParagraph_data();
    void markerReachingIntoALongParagraph();

private:
    // Compares what the box shows for its text with the checks' findings:
    // the underlines from the offset shownFrom on, where the box has been
    // coloured, the tool tips and the description all through.
    void compareWithChecks(const QString &body, qsizetype shownFrom = 0);

    std::unique_ptr<EditingBox> m_box;
    std::unique_ptr<MarkupHighlighter> m_highlighter;
};

void TestFaultAgreement::compareWithChecks(const QString &body, qsizetype shownFrom)
{
    QCOMPARE(m_box->Text(), body);
    const QList<Finding> findings = markerFindings(body);

    // Per character: the severity that wins there, and the messages of every
    // finding over it, in order.
    QString marks(body.size(), u' ');
    QList<QStringList> messages(body.size());
    QStringList lines;
    for (const Finding &finding : findings) {
        const auto [start, end] = shownSpan(finding, body.size());
        QVERIFY2(start >= 0 && end <= body.size(), qPrintable(finding.message));
        for (qsizetype i = start; i < end; ++i) {
            if (marks[i] != u'e')
                marks[i] = finding.severity == FaultSeverity::Error ? u'e' : u'w';
            messages[i].append(finding.message);
        }
        lines.append(u"Character %1, \"%2\": %3"_s.arg(start + 1).arg(
            body.sliced(start, end - start), finding.message));
    }

    // A CR begins the box's next paragraph and is no character it can
    // underline; the tool tip at the end of the paragraph before it tells.
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == u'\r')
            marks[i] = u' ';
    }
    QCOMPARE(shownMarks(*m_box).sliced(shownFrom), marks.sliced(shownFrom));
    for (qsizetype offset = 0; offset < body.size(); ++offset) {
        const QString toolTip = m_highlighter->toolTipAt(m_box->documentPosition(offset));
        QVERIFY2(toolTip == messages[offset].join(u'\n'),
                 qPrintable(u"offset %1 of \"%2\": %3 /// %4"_s.arg(offset).arg(
                     body, toolTip, messages[offset].join(u"\n"_s))));
    }
    // The description tells each finding where it starts, over its characters.
    QStringList described = m_highlighter->faults();
    QCOMPARE(described, lines);
}

void TestFaultAgreement::underlinesAreTheChecksMarkerFaults_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestFaultAgreement::underlinesAreTheChecksMarkerFaults()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    for (int round = 0; round < 10; ++round) {
        // A body written whole, as a load does.
        const QString body = randomBody(random);
        m_box->setText(body);
        compareWithChecks(body);
        if (QTest::currentTestFailed())
            return;

        // The same body written while colouring is held, as a long load
        // goes in, and then coloured as it is shown: from a line further down
        // first, as a box scrolled there shows it, then the rest.
        m_box->setText(QString());
        m_highlighter->holdColouring(true);
        m_box->setText(body);
        m_highlighter->holdColouring(false);
        const QTextDocument *document = m_box->document();
        const QTextBlock shownFirst =
            document->findBlockByNumber(random.bounded(document->blockCount()));
        m_highlighter->colourWaiting(shownFirst, 1e9);
        m_highlighter->colourWaiting(document->begin(), 1e9);
        compareWithChecks(body);
        if (QTest::currentTestFailed())
            return;

        // A fragment typed into it at a random place, so that the highlighter
        // colours only around the change.
        const QString fragment = fragments().at(random.bounded(int(fragments().size())));
        const qsizetype at = random.bounded(int(body.size()) + 1);
        QTextCursor cursor = m_box->textCursor();
        cursor.setPosition(m_box->documentPosition(at));
        m_box->setTextCursor(cursor);
        QTest::keyClicks(m_box.get(), fragment);
        compareWithChecks(m_box->Text());
        if (QTest::currentTestFailed())
            return;

        // Another put in while colouring is held, as a long paste goes in,
        // with the lines after it coloured before; then coloured as shown,
        // from a line after the change first.
        const qsizetype pasteAt = random.bounded(int(m_box->Text().size()) + 1);
        const QString pasted = randomBody(random);
        m_highlighter->colourWaiting(document->begin(), 1e9);
        m_highlighter->holdColouring(true);
        cursor.setPosition(m_box->documentPosition(pasteAt));
        m_box->setTextCursor(cursor);
        m_box->insertPlainText(pasted);
        m_highlighter->holdColouring(false);
        const QTextBlock pastedIn = document->findBlock(m_box->documentPosition(pasteAt));
        const int lines = document->blockCount() - pastedIn.blockNumber();
        m_highlighter->colourWaiting(
            document->findBlockByNumber(pastedIn.blockNumber() + random.bounded(lines)), 1e9);
        m_highlighter->colourWaiting(document->begin(), 1e9);
        compareWithChecks(m_box->Text());
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFaultAgreement::heldWriteColouredFromALineFurtherDown()
{
    // A long write turns the end of the first paragraph into the start of a
    // colour marker that reaches over the CR into the second; the second is
    // coloured first, as in a box scrolled down to it, and shows the
    // marker's faults over its characters.
    m_box->setText(u"plain words\r2,3>\\n after"_s);
    m_highlighter->holdColouring(true);
    QTextCursor cursor(m_box->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(u"\\n<dc=1"_s);
    m_highlighter->holdColouring(false);

    const QTextBlock second = m_box->document()->firstBlock().next();
    m_highlighter->colourWaiting(second, 1e9);
    const QString body = m_box->Text();
    QCOMPARE(body, u"plain words\\n<dc=1\r2,3>\\n after"_s);
    compareWithChecks(body, m_box->textOffset(second.position()));
}

void TestFaultAgreement::typingAfterAMarkerCutAtTheEnd()
{
    // A colour marker cut at a CR that ends the body reaches no further; the
    // first character typed after the CR makes it reach into the new
    // paragraph, which is coloured as a part of it at once.
    m_box->setText(u"\\n<dc=1\r"_s);
    compareWithChecks(m_box->Text());
    QTextCursor cursor = m_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_box->setTextCursor(cursor);
    QTest::keyClicks(m_box.get(), u"2,3"_s);
    QCOMPARE(m_box->Text(), u"\\n<dc=1\r2,3"_s);
    compareWithChecks(m_box->Text());
}

void TestFaultAgreement::markerReachingIntoALongParagraph_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("sound") << u"2,3>\\n"_s;
    QTest::newRow("faulty component") << u"2,300>\\n"_s;
    QTest::newRow("cut again") << u"2"_s;
}

void TestFaultAgreement::markerReachingIntoALongParagraph()
{
    // The paragraph a colour marker reaches into is far longer than what
    // the marker reads of it; typing at its end, out of the marker's reach,
    // and in the marker both leave the underlines those of the checks.
    QFETCH(QString, ending);
    QString body = u"words \\n<dc=1\r"_s + ending;
    while (body.size() < 400)
        body += u" the keep stands"_s;
    m_box->setText(body);
    compareWithChecks(m_box->Text());
    QTextCursor cursor = m_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_box->setTextCursor(cursor);
    QTest::keyClicks(m_box.get(), u" on"_s);
    compareWithChecks(m_box->Text());
    m_box->setSelStart(body.indexOf(u'\r') - 1);
    QTest::keyClicks(m_box.get(), u"5"_s);
    QVERIFY(m_box->Text().contains(u"<dc=51\r"_s));
    compareWithChecks(m_box->Text());
}

QTEST_MAIN(TestFaultAgreement)
#include "test_fault_agreement.moc"
