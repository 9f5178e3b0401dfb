// The marker scanner: the markers of a body exactly as the preview acts on
// them, the font and title markers typed into it, and the faults that make
// the game show something else than a writer would expect.

#include "markup/Commands.h"
#include "markup/MarkerScanner.h"
#include "markup/MatchMarker.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Looks at fileKind before kind, so a font or title marker gets its own name, and the renderer's
// kinds are read only when fileKind is None. "None" comes back only if both are None, a state that
// the random walk below rejects. Neither switch has a default, so a compiler that warns about
// unhandled enum values can point here when a kind is added.
QString kindName(const ScannedMarker &marker)
{
    switch (marker.fileKind) {
    case FileMarkerKind::Font:
        return u"Font"_s;
    case FileMarkerKind::Title:
        return u"Title"_s;
    case FileMarkerKind::None:
        break;
    }
    switch (marker.kind) {
    case MarkerKind::LeftJustify:
        return u"LeftJustify"_s;
    case MarkerKind::RightJustify:
        return u"RightJustify"_s;
    case MarkerKind::Center:
        return u"Center"_s;
    case MarkerKind::Colour:
        return u"Colour"_s;
    case MarkerKind::LineBreak:
        return u"LineBreak"_s;
    case MarkerKind::Paragraph:
        return u"Paragraph"_s;
    case MarkerKind::PageBreak:
        return u"PageBreak"_s;
    case MarkerKind::None:
        break;
    }
    return u"None"_s;
}

// "Kind@position+extent", as the rows write a marker.
QString describe(const ScannedMarker &marker)
{
    // Positions and extents count QString characters. In the rows "\\n" is two characters, a
    // backslash and an n, while "\r" is a single one. So "ab\\n<br>" has eight characters and its
    // marker reads "LineBreak@2+6".
    return u"%1@%2+%3"_s.arg(kindName(marker)).arg(marker.position).arg(marker.extent);
}

// "check@position+length severity", as the rows write a fault.
QString describe(const MarkerFault &fault)
{
    return u"%1@%2+%3 %4"_s.arg(fault.check)
        .arg(fault.position)
        .arg(fault.length)
        .arg(fault.severity == FaultSeverity::Error ? u"error"_s : u"warning"_s);
}

// The markers that the preview acts on, found as the renderer walks a body:
// every backslash examined in turn, and the extent of a marker passed over.
QList<std::pair<qsizetype, MarkerMatch>> renderedMarkers(QStringView body)
{
    QList<std::pair<qsizetype, MarkerMatch>> found;
    qsizetype pos = 0;
    while ((pos = body.indexOf(u'\\', pos)) >= 0) {
        const MarkerMatch match = MatchMarker(body, pos);
        if (match.kind == MarkerKind::None) {
            // Stepping past this backslash is what lets the loop end, since indexOf would
            // otherwise find the same one again.
            ++pos;
            continue;
        }
        found.append({pos, match});
        // Skipping the whole extent hides any backslash inside it. In "\\n<jl\\n<br>\\n" the first
        // marker takes characters 0 to 7, among them the escape of the line break, so the search
        // goes on at 8 and no line break is found.
        pos += match.extent;
    }
    return found;
}

// A body put together at random from pieces of markers and of text around
// them, so that markers come whole, cut short, in the wrong case, run into
// one another and across paragraphs.
QString randomBody(QRandomGenerator &random)
{
    // The fixed seed picks pieces by index, so adding, removing or reordering entries changes the
    // bodies that the random test runs through. "\\n<", "jl" and ">\\n" drawn in a row make a
    // whole marker, and leaving one out makes a broken one.
    static const QStringList pieces = {u"\\n"_s,        u"\\n<"_s,
                                       u"<"_s,          u">"_s,
                                       u">\\n"_s,       u"jl"_s,
                                       u"jc"_s,         u"jr"_s,
                                       u"br"_s,         u"p"_s,
                                       u"pb"_s,         u"dc="_s,
                                       u"font="_s,      u"title="_s,
                                       u"JL"_s,         u"Br"_s,
                                       u"bx"_s,         u","_s,
                                       u"1"_s,          u"25"_s,
                                       u"300"_s,        u" "_s,
                                       u"a"_s,          u"xyz"_s,
                                       u"\r"_s,         u"."_s,
                                       u"-"_s,          u"\\"_s,
                                       u"\\n<jl>\\n"_s, u"\\n<dc=1,2,3>\\n"_s,
                                       u"\\n<br>\\n"_s, u"\\n<p>\\n"_s,
                                       u"\\n<font=a"_s, u"\\n<title=\\nT>\\n"_s};
    QString body;
    // The upper bound is exclusive, so a body has 0 to 23 pieces and the empty body is among those
    // tried.
    const int count = random.bounded(0, 24);
    for (int i = 0; i < count; ++i)
        body += pieces[random.bounded(int(pieces.size()))];
    return body;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a "_data" twin runs once for each row
// the twin adds. The rows fix exact results for chosen bodies, and the last test checks general
// rules on random ones. No state is kept between the tests, so they can run in any order.
class TestMarkerScanner : public QObject
{
    Q_OBJECT

private slots:
    void markersAndFaults_data();
    void markersAndFaults();
    void writtenMarkersAreClean_data();
    void writtenMarkersAreClean();
    void commandsWriteCleanBodies();
    void messagesSayWhatTheGameShows_data();
    void messagesSayWhatTheGameShows();
    void colourComponentsAreMatchMarkers();
    void walkAgreesWithTheRendererAndTilesTheBody();
};

void TestMarkerScanner::markersAndFaults_data()
{
    // The values streamed into a row must follow these columns in order and type: the body, then
    // the expected markers, then the expected faults, both in body order.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QStringList>("faults");

    // A "\n<" and a keyword that the preview does not act on.
    QTest::newRow("unknown keyword")
        << u"a\\n<bx>\\nb"_s << QStringList() << QStringList{u"unknown-marker@1+8 error"_s};
    // With no ">\\n" to end it, the fault covers only "\\n<bx", five characters, and not the words
    // after it. The closed form in the row above covers all eight.
    QTest::newRow("unknown keyword never closed")
        << u"x\\n<bx more"_s << QStringList() << QStringList{u"unknown-marker@1+5 error"_s};
    QTest::newRow("unknown keyword before a marker")
        << u"\\n<bx\\n<br>\\n"_s << QStringList{u"LineBreak@5+8"_s}
        << QStringList{u"unknown-marker@0+5 error"_s};
    // The "\\n" after the bracket could close the unknown marker or open the next one, and the
    // line break gets it. The fault stops at 5, the ">" at 5 belongs to neither, and the line
    // break starts at 6.
    QTest::newRow("unknown keyword whose close begins a marker")
        << u"\\n<bx>\\n<br>\\n"_s << QStringList{u"LineBreak@6+8"_s}
        << QStringList{u"unknown-marker@0+5 error"_s};
    QTest::newRow("paragraph keyword with a blank")
        << u"\\n<p >\\n"_s << QStringList() << QStringList{u"unknown-marker@0+8 error"_s};
    QTest::newRow("colour keyword without its equals sign")
        << u"\\n<dc,1,2>\\n"_s << QStringList() << QStringList{u"unknown-marker@0+12 error"_s};
    QTest::newRow("capitals") << u"\\n<JL>\\n"_s << QStringList()
                              << QStringList{u"marker-case@0+8 error"_s};
    QTest::newRow("capitals, then the marker")
        << u"\\n<JL>\\n\\n<jl>\\n"_s << QStringList{u"LeftJustify@8+8"_s}
        << QStringList{u"marker-case@0+8 error"_s};
    QTest::newRow("colour keyword in capitals")
        << u"\\n<Dc=1,2,3>\\n"_s << QStringList() << QStringList{u"marker-case@0+14 error"_s};
    QTest::newRow("paragraph in capitals")
        << u"\\n<P>\\nx"_s << QStringList() << QStringList{u"marker-case@0+7 error"_s};
    // The capitals are reported and the file-marker fault is not: a font keyword in the wrong case
    // is no Font marker, so the marker list stays empty.
    QTest::newRow("font in capitals")
        << u"\\n<FONT=a>\\n"_s << QStringList() << QStringList{u"marker-case@0+12 error"_s};
    // A fault needs a keyword to complain about. A blank or a digit right after "\\n<" leaves the
    // text plain, without marker or fault.
    QTest::newRow("no keyword") << u"\\n< jl>\\n\\n<3>\\n"_s << QStringList() << QStringList();
    QTest::newRow("lone escapes and other brackets")
        << u"ab\\ncd \\N<jl>\\n \\n[bx]\\n"_s << QStringList() << QStringList();

    // A fixed marker spans its written length whatever stands there.
    QTest::newRow("fixed marker swallows letters")
        << u"\\n<jcmiss"_s << QStringList{u"Center@0+8"_s}
        << QStringList{u"swallowing-marker@5+3 error"_s};
    // The bracket at 5 stands where it should and is left out of the fault. Only the two places
    // meant for "\\n" are reported, here holding "mi" at 6 and 7.
    QTest::newRow("fixed marker swallows after its bracket")
        << u"\\n<jc>mi and"_s << QStringList{u"Center@0+8"_s}
        << QStringList{u"swallowing-marker@6+2 error"_s};
    // The extent of eight ends behind the second "\\n<", so the line break loses its opening and
    // is missing from the expected markers.
    QTest::newRow("fixed marker swallows the next marker's escape")
        << u"\\n<jl\\n<br>\\n"_s << QStringList{u"LeftJustify@0+8"_s}
        << QStringList{u"swallowing-marker@5+3 error"_s};
    // The paragraph keyword has one letter, so its marker is seven characters long and not eight:
    // four up to the "p", the bracket, and the two swallowed letters.
    QTest::newRow("paragraph swallows") << u"\\n<p>ab"_s << QStringList{u"Paragraph@0+7"_s}
                                        << QStringList{u"swallowing-marker@5+2 error"_s};
    QTest::newRow("paragraph break swallowed") << u"\\n<pb\rab"_s << QStringList{u"PageBreak@0+8"_s}
                                               << QStringList{u"swallowing-marker@5+3 error"_s};
    // The character between "\\n" and the keyword may be anything for the fixed markers, here an X
    // at 4. The marker runs from 2 to 9, and "YZc" at 7 to 9 stands where ">\\n" belongs.
    QTest::newRow("keyword bracket not examined")
        << u"ab\\nXjlYZcd"_s << QStringList{u"LeftJustify@2+8"_s}
        << QStringList{u"swallowing-marker@7+3 error"_s};
    QTest::newRow("bracket not examined, closed")
        << u"\\n[jl>\\n"_s << QStringList{u"LeftJustify@0+8"_s} << QStringList();
    // The extent is cut at the end of the body, from eight to six. Nothing but the marker's own
    // bracket is lost, so this is a warning, but text added behind it later would be swallowed.
    QTest::newRow("line break cut at the end") << u"ab\\n<br>"_s << QStringList{u"LineBreak@2+6"_s}
                                               << QStringList{u"swallowing-marker@7+1 warning"_s};
    // Nothing at all stands where the close should be, so the fault has length 0 and sits at the
    // end of the body, position 6.
    QTest::newRow("justification bare at the end")
        << u"x\\n<jl"_s << QStringList{u"LeftJustify@1+5"_s}
        << QStringList{u"swallowing-marker@6+0 warning"_s};

    // Colour markers.
    QTest::newRow("component with a blank")
        << u"\\n<dc= 7,0,0>\\n"_s << QStringList{u"Colour@0+15"_s}
        << QStringList{u"colour-component@6+2 warning"_s};
    // Both components still read as whole numbers within range, which makes them warnings. A
    // component whose value cannot be kept, such as 300 or 2.5, is an error.
    QTest::newRow("component with a sign and a zero fraction")
        << u"\\n<dc=+7,8.0,0>\\n"_s << QStringList{u"Colour@0+17"_s}
        << QStringList{u"colour-component@6+2 warning"_s, u"colour-component@9+3 warning"_s};
    QTest::newRow("component above 255") << u"\\n<dc=300,0,0>\\n"_s << QStringList{u"Colour@0+16"_s}
                                         << QStringList{u"colour-component@6+3 error"_s};
    QTest::newRow("component just above 255")
        << u"\\n<dc=0,256,0>\\n"_s << QStringList{u"Colour@0+16"_s}
        << QStringList{u"colour-component@8+3 error"_s};
    QTest::newRow("component with a fraction")
        << u"\\n<dc=0,0,2.5>\\n"_s << QStringList{u"Colour@0+16"_s}
        << QStringList{u"colour-component@10+3 error"_s};
    QTest::newRow("negative component") << u"\\n<dc=0,-1,0>\\n"_s << QStringList{u"Colour@0+15"_s}
                                        << QStringList{u"colour-component@8+2 error"_s};
    // An empty component has no characters to mark, so its fault has length 0 at the place where
    // the number would begin.
    QTest::newRow("empty component") << u"\\n<dc=0,,0>\\n"_s << QStringList{u"Colour@0+13"_s}
                                     << QStringList{u"colour-component@8+0 error"_s};
    // A component takes at most four characters. Red is "1234" at 6, and the "5" at 10 is passed
    // over in the place of the comma. Green begins at 11, on the real comma, and is empty. Blue
    // begins at 12 and reads "0,0".
    QTest::newRow("five digits push the others along")
        << u"\\n<dc=12345,0,0>\\n"_s << QStringList{u"Colour@0+18"_s}
        << QStringList{u"colour-component@6+4 error"_s, u"colour-component@11+0 error"_s,
                       u"colour-component@12+3 error"_s};
    // Leading zeros are plain digits, and four characters still fit into one component, so this is
    // clean.
    QTest::newRow("four digits that read as 255")
        << u"\\n<dc=0255,0,0>\\n"_s << QStringList{u"Colour@0+17"_s} << QStringList();
    // Blue is read as "3\\n<", four characters, but its fault marks only the "3" at 10. The "\\n"
    // at 11 and 12 goes to the unclosed fault, so the two do not overlap. That "\\n" was also the
    // opening of the line break, which therefore is not found.
    QTest::newRow("unclosed colour before a marker")
        << u"\\n<dc=1,2,3\\n<br>\\n"_s << QStringList{u"Colour@0+13"_s}
        << QStringList{u"colour-component@10+1 error"_s, u"unclosed-colour@11+2 error"_s};
    // Blue takes "0025" at 10 to 13, which is a valid 25 and gives no component fault. The "5" at
    // 14 is left between the component and the ">\\n" that closes the marker.
    QTest::newRow("colour closed after a digit too many")
        << u"\\n<dc=0,0,00255>\\n"_s << QStringList{u"Colour@0+18"_s}
        << QStringList{u"unclosed-colour@14+1 error"_s};
    // The marker does not run on to the end of the body: it stops after 33 of the 43 characters.
    // The fault begins behind the bracket, at 12, and covers the 21 characters up to there.
    QTest::newRow("colour without its closing escape")
        << u"\\n<dc=1,2,3> then a long run of plain words"_s << QStringList{u"Colour@0+33"_s}
        << QStringList{u"unclosed-colour@12+21 error"_s};
    // Green, blue and the missing close all lie at the end of the body, so three faults of length
    // 0 share position 10. The list keeps them in the order of the marker's parts.
    QTest::newRow("colour being typed")
        << u"ab\\n<dc=12"_s << QStringList{u"Colour@2+8"_s}
        << QStringList{u"colour-component@10+0 error"_s, u"colour-component@10+0 error"_s,
                       u"unclosed-colour@10+0 warning"_s};

    // Font and title markers typed into a body.
    QTest::newRow("font") << u"ab\\n<font=Papyrus14>\\ncd"_s << QStringList{u"Font@2+20"_s}
                          << QStringList{u"file-marker-in-body@2+20 error"_s};
    // A bare "\\n" inside the title is part of its text and does not end the marker. Only an
    // escape followed by "<" does, as the rows below show.
    QTest::newRow("Italian title") << u"\\n<title=\\nChiavi>\\n"_s << QStringList{u"Title@0+20"_s}
                                   << QStringList{u"file-marker-in-body@0+20 error"_s};
    QTest::newRow("font left open before a line break")
        << u"\\n<font=a\\n<br>\\n"_s << QStringList{u"Font@0+9"_s, u"LineBreak@9+8"_s}
        << QStringList{u"file-marker-in-body@0+9 error"_s};
    QTest::newRow("font left open before an unknown keyword")
        << u"\\n<font=a\\n<bx>\\n"_s << QStringList{u"Font@0+9"_s}
        << QStringList{u"file-marker-in-body@0+9 error"_s, u"unknown-marker@9+8 error"_s};
    // A font marker keeps its ">" when the "\\n" behind it opens the next marker: it covers 1 to
    // 10 and the line break starts at 11. The unknown keyword in the same position leaves its
    // bracket out.
    QTest::newRow("font whose close begins a line break")
        << u"x\\n<font=a>\\n<br>\\n"_s << QStringList{u"Font@1+10"_s, u"LineBreak@11+8"_s}
        << QStringList{u"file-marker-in-body@1+10 error"_s};
    // The marker ends before the "\r" at 11, so "cd>\\n" in the next paragraph stays ordinary text
    // and the close there is not used.
    QTest::newRow("unclosed title ends with its paragraph")
        << u"\\n<title=ab\rcd>\\n"_s << QStringList{u"Title@0+11"_s}
        << QStringList{u"file-marker-in-body@0+11 error"_s};
}

// Markers and faults come from two separate calls on the same body, so each row checks that both
// agree with one reading of it. Here a message only has to exist; its wording is checked in
// messagesSayWhatTheGameShows.
void TestMarkerScanner::markersAndFaults()
{
    QFETCH(QString, body);
    QFETCH(QStringList, markers);
    QFETCH(QStringList, faults);

    QStringList foundMarkers;
    for (const ScannedMarker &marker : bodyMarkers(body))
        foundMarkers.append(describe(marker));
    QStringList foundFaults;
    for (const MarkerFault &fault : bodyFaults(body)) {
        foundFaults.append(describe(fault));
        QVERIFY2(!fault.message.isEmpty(), qPrintable(describe(fault)));
    }
    // Whole lists are compared, so an extra entry, a missing one or a changed order fails the row.
    QCOMPARE(foundMarkers, markers);
    QCOMPARE(foundFaults, faults);
}

void TestMarkerScanner::writtenMarkersAreClean_data()
{
    // The body is given in pieces so that the test can work out each marker's position by itself.
    // A piece that begins with "\\n<" must be exactly one whole marker.
    QTest::addColumn<QStringList>("pieces");

    // Each marker as the system writes it, written out here.
    const QStringList written = {
        u"\\n<jl>\\n"_s,       u"\\n<jc>\\n"_s,           u"\\n<jr>\\n"_s,
        u"\\n<dc=0,0,0>\\n"_s, u"\\n<br>\\n"_s,           u"\\n<p>\\n"_s,
        u"\\n<pb>\\n"_s,       u"\\n<dc=255,128,0>\\n"_s, u"\\n<dc=7,0,99>\\n"_s};
    for (const QString &marker : written) {
        QTest::addRow("%s alone", qPrintable(marker)) << QStringList{marker};
        QTest::addRow("%s between words", qPrintable(marker))
            << QStringList{u"ab "_s, marker, u" cd"_s};
        QTest::addRow("%s twice", qPrintable(marker)) << QStringList{marker, marker};
        QTest::addRow("%s between paragraphs", qPrintable(marker))
            << QStringList{u"one\r"_s, marker, u"\rtwo"_s};
    }
    // With markers set end to end, the closing "\\n" of one stands right before the "\\n<" of the
    // next. A scanner that took the wrong escape would shift every later position.
    QTest::newRow("every marker in a row") << written;
    QStringList reversed(written.crbegin(), written.crend());
    QTest::newRow("every marker in a row, backwards") << reversed;
    QStringList spread;
    for (const QString &marker : written)
        spread << u"\r"_s << marker << u"word\r\r"_s;
    QTest::newRow("every marker between paragraphs") << spread;
    QTest::newRow("Enter after a page break")
        << QStringList{u"end"_s, u"\\n<pb>\\n"_s, u"\\n<br>\\n"_s};
    // A backslash, loose brackets and an "\\n" with no "<" behind it must all pass as text. The
    // piece starts with "a", so it is not counted among the expected markers.
    QTest::newRow("plain text with a backslash")
        << QStringList{u"a \\ b > c < d \\n e"_s, u"\\n<br>\\n"_s};
}

void TestMarkerScanner::writtenMarkersAreClean()
{
    QFETCH(QStringList, pieces);

    QString body;
    QStringList expected;
    // The position of a marker is the length of the body before the piece is added, so the append
    // has to come last.
    for (const QString &piece : pieces) {
        // Every piece that begins with an escape is one whole marker.
        if (piece.startsWith(u"\\n<"_s))
            expected.append(u"@%1+%2"_s.arg(body.size()).arg(piece.size()));
        body += piece;
    }

    QStringList found;
    for (const MarkerScanItem &item : scanMarkers(body)) {
        // One fault of either severity fails the row, so a warning counts as much as an error
        // here.
        if (item.type == MarkerScanItem::Type::Fault)
            QFAIL(qPrintable(describe(item.fault) + u": "_s + item.fault.message));
        // Font and title markers do not act in the preview, so this also rules out a written
        // marker being taken for one of them.
        QVERIFY(item.marker.actsInPreview());
        found.append(u"@%1+%2"_s.arg(item.marker.position).arg(item.marker.extent));
    }
    QCOMPARE(found, expected);
}

// Chains the editing commands on one body, each working on the result of the one before. One flags
// object goes through all the justify and colour clicks. The finished body must have no faults and
// exactly as many markers as were counted on the way.
void TestMarkerScanner::commandsWriteCleanBodies()
{
    // A body typed with the marker buttons and the Enter key, whatever the
    // colour boxes held when they passed.
    LanguageFlags flags;
    QString body = u"Intro"_s;
    qsizetype markersWritten = 0;
    const auto apply = [&](const std::optional<MarkupEdit> &edit) {
        // A failed QVERIFY returns from the lambda alone. The steps below still run then, on a
        // body without that edit, while the test is already recorded as failed.
        QVERIFY(edit.has_value());
        body = edit->applyTo(body);
        ++markersWritten;
    };
    apply(justifyClick(Justification::Center, flags, body, body.size()));
    // This first colour click is expected to ask for the boxes to be unlocked, and its insert is
    // not used. The click after the two confirmed colours must carry an insert, so the order of
    // these calls matters.
    QVERIFY(colourClick(flags, body, body.size()).unlockBoxes);
    // Typed straight into a marker, " 7" would give a warning and "2.5" an error. The body can
    // only stay clean if the command turns the box texts into plain whole numbers.
    apply(colourOkClick(u" 7"_s, u"2.5"_s, u"255"_s, body, body.size()));
    // Inserted at the start, so that the markers already written are pushed along and now follow
    // directly behind another one.
    apply(colourOkClick(u"0.4"_s, u"+12"_s, u"254.6"_s, body, 0));
    apply(colourClick(flags, body, body.size()).insert);
    for (int enter = 0; enter < 4; ++enter) {
        const MarkupEdit edit = enterKey(body, body.size());
        body = edit.applyTo(body);
        // An edit that removes nothing adds a marker. One that removes text puts its own in that
        // place, so the number of markers is taken to stay the same.
        if (edit.removed == 0)
            ++markersWritten;
    }
    body += u"\rnext"_s;
    apply(justifyClick(Justification::Right, flags, body, 0));
    apply(justifyClick(Justification::Left, flags, body, body.size()));

    for (const MarkerFault &fault : bodyFaults(body))
        QFAIL(qPrintable(describe(fault) + u": "_s + fault.message));
    // An absence of faults alone would not show a marker that got lost in the text or was
    // swallowed by another. The count does.
    QCOMPARE(bodyMarkers(body).size(), markersWritten);
}

void TestMarkerScanner::messagesSayWhatTheGameShows_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("unknown keyword")
        << u"\\n<bx>\\n"_s
        << QStringList{u"\"\\n<bx>\\n\" is no marker: the game shows it as text."_s};
    QTest::newRow("capitals") << u"\\n<JL>\\n"_s
                              << QStringList{u"\"\\n<JL>\\n\" is written in capitals: the game "
                                             u"shows it as text; markers are lower case."_s};
    QTest::newRow("swallowing")
        << u"\\n<jcmi"_s
        << QStringList{
               u"\"\\n<jc\" is not closed by \">\\n\": it swallows \"mi\" of what follows."_s};
    // A paragraph break is a control character that would break up the message, so it is shown as
    // a pilcrow sign.
    QTest::newRow("swallowing a paragraph break")
        << u"\\n<jl\rab"_s
        << QStringList{
               u"\"\\n<jl\" is not closed by \">\\n\": it swallows \"\u00b6ab\" of what follows."_s};
    QTest::newRow("cut at the end")
        << u"\\n<jl>"_s
        << QStringList{u"\"\\n<jl>\" is not closed by \">\\n\": it swallows nothing only because "
                       u"the body ends there."_s};
    QTest::newRow("component")
        << u"\\n<dc= 7,0,0>\\n"_s
        << QStringList{u"The colour marker's red component \" 7\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 7."_s};
    // The body's own "%3" and "%1" must reach the message unchanged. Chained QString::arg calls
    // would take them for placeholders if the text were filled in before other arguments. Green is
    // a plain 0 and gives no message.
    QTest::newRow("component that looks like a placeholder")
        << u"\\n<dc=%3,0,%1>\\n"_s
        << QStringList{u"The colour marker's red component \"%3\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 0."_s,
                       u"The colour marker's blue component \"%1\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 0."_s};
    // An empty component has its own wording, as there is no text to quote. The 300 is read as
    // 255, the upper end of the range.
    QTest::newRow("components")
        << u"\\n<dc=0,,300>\\n"_s
        << QStringList{u"The colour marker's green component is empty: the game reads it as 0."_s,
                       u"The colour marker's blue component \"300\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 255."_s};
    // The message quotes blue as it is read, "3\\n<", although the fault itself marks only the
    // "3".
    QTest::newRow("unclosed colour")
        << u"\\n<dc=1,2,3\\n<br>\\n"_s
        << QStringList{u"The colour marker's blue component \"3\\n<\" is not a whole number from "
                       u"0 to 255 in plain digits: the game reads it as 0."_s,
                       u"\"\\n<dc=1,2,3\" is not closed by \">\\n\": it swallows \"\\n\" of what "
                       u"follows."_s};
    // A close that comes too late is worded differently from one that is missing: the marker ends
    // properly, and only the surplus "5" is lost.
    QTest::newRow("colour closed late")
        << u"\\n<dc=0,0,00255>\\n"_s
        << QStringList{u"\"\\n<dc=0,0,0025\" is closed by \">\\n\" only after \"5\": the game "
                       u"swallows \"5\"."_s};
    QTest::newRow("font") << u"\\n<font=a\\n<br>\\n"_s
                          << QStringList{u"\"\\n<font=a\" is a font marker, which only the file "
                                         u"writer writes: the game shows it as text."_s};
    // The quoted text is cut after 40 characters and ends in an ellipsis, which keeps a long
    // unknown marker from filling the message.
    QTest::newRow("long unknown marker")
        << u"\\n<bx and a very long run of words before its close>\\n"_s
        << QStringList{u"\"\\n<bx and a very long run of words befor\u2026\" is no marker: the "
                       u"game shows it as text."_s};
}

void TestMarkerScanner::messagesSayWhatTheGameShows()
{
    QFETCH(QString, body);
    QFETCH(QStringList, messages);

    QStringList found;
    for (const MarkerFault &fault : bodyFaults(body))
        found.append(fault.message);
    QCOMPARE(found, messages);
}

void TestMarkerScanner::colourComponentsAreMatchMarkers()
{
    // Two awkward markers: one whose red runs to five digits, and one that the end of the body
    // cuts off before blue.
    const QString body = u"x\\n<dc=12345,0,0>\\ny\\n<dc=1,2"_s;
    const QList<ScannedMarker> markers = bodyMarkers(body);
    QCOMPARE(markers.size(), 2);
    for (const ScannedMarker &marker : markers) {
        const MarkerMatch match = MatchMarker(body, marker.position);
        QCOMPARE(marker.red, match.red);
        QCOMPARE(marker.green, match.green);
        QCOMPARE(marker.blue, match.blue);
    }
    // The loop only shows that scanner and matcher agree. These literal values would also catch
    // both being wrong in the same way.
    QCOMPARE(markers[0].red, u"1234"_s);
    QCOMPARE(markers[1].green, u"2"_s);
}

void TestMarkerScanner::walkAgreesWithTheRendererAndTilesTheBody()
{
    // A fixed seed gives the same 4000 bodies on each run, so a failure can be repeated. The body
    // goes into the failure text through context.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const QString body = randomBody(random);
        const QByteArray context = "body \"" + body.toUtf8() + '"';
        const QList<MarkerScanItem> items = scanMarkers(body);

        // The markers that act are the renderer's, with MatchMarker's texts.
        QList<std::pair<qsizetype, MarkerMatch>> acting;
        for (const MarkerScanItem &item : items) {
            // Font and title markers are left out, because the renderer's walk is built on
            // MatchMarker alone and shows them as text.
            if (item.type == MarkerScanItem::Type::Marker && item.marker.actsInPreview()) {
                const ScannedMarker &m = item.marker;
                acting.append({m.position, {m.kind, m.extent, m.red, m.green, m.blue}});
            }
        }
        const QList<std::pair<qsizetype, MarkerMatch>> rendered = renderedMarkers(body);
        // The sizes must match before the loop indexes both lists by the same i.
        QVERIFY2(acting.size() == rendered.size(), context.constData());
        for (qsizetype i = 0; i < acting.size(); ++i) {
            QVERIFY2(acting[i].first == rendered[i].first, context.constData());
            const MarkerMatch &a = acting[i].second;
            const MarkerMatch &r = rendered[i].second;
            QVERIFY2(a.kind == r.kind && a.extent == r.extent && a.red == r.red &&
                         a.green == r.green && a.blue == r.blue,
                     context.constData());
        }

        // In order and without overlap: a marker's faults within it, the
        // others between markers, no two faults on the same characters.
        qsizetype markerEnd = 0;
        // Together with markerEnd this holds how far markers and faults have reached, and
        // lastStart holds where the latest item began. owner points into items, which is const and
        // so does not move, at the marker whose faults may still follow.
        qsizetype faultEnd = 0;
        qsizetype lastStart = 0;
        const ScannedMarker *owner = nullptr;
        for (const MarkerScanItem &item : items) {
            if (item.type == MarkerScanItem::Type::Marker) {
                const ScannedMarker &m = item.marker;
                // A marker may start neither inside the one before it nor inside a fault, even one
                // that lies between two markers.
                QVERIFY2(m.position >= markerEnd && m.position >= faultEnd, context.constData());
                QVERIFY2(m.extent > 0 && m.end() <= body.size(), context.constData());
                // Exactly one of the two kinds is set: a marker is either one of the renderer's or
                // a file marker.
                QVERIFY2((m.kind == MarkerKind::None) != (m.fileKind == FileMarkerKind::None),
                         context.constData());
                markerEnd = m.end();
                lastStart = m.position;
                owner = &m;
                continue;
            }
            const MarkerFault &f = item.fault;
            QVERIFY2(f.length >= 0 && f.position >= lastStart && f.end() <= body.size(),
                     context.constData());
            // Faults of length 0 are exempt since they cover no characters. In "ab\\n<dc=12" three
            // of them share position 10.
            QVERIFY2(f.length == 0 || f.position >= faultEnd, context.constData());
            QVERIFY2(!f.message.isEmpty() && !f.check.isEmpty(), context.constData());
            // The end is inclusive so that a fault of length 0 right at the marker's end still
            // counts as its own, like the one at 6 for the marker at 1+5 in "x\\n<jl".
            const bool ofMarker = owner && f.position >= owner->position && f.end() <= owner->end();
            QVERIFY2(ofMarker || f.position >= markerEnd, context.constData());
            // Once a fault lies outside the marker, that marker's own faults are over. One that
            // came later would no longer count as its own and would fail the check against
            // markerEnd.
            if (!ofMarker)
                owner = nullptr;
            // A fault of length 0 may end before an earlier one does, and the maximum keeps
            // faultEnd from moving back.
            faultEnd = std::max(faultEnd, f.end());
            lastStart = f.position;
        }

        // A walk taken up after any marker, or alone, finds the same.
        QList<ScannedMarker> alone;
        MarkerScanner markersOnly(body, 0, ScanMode::MarkersOnly);
        // next() hands out one item at a time and an empty optional once the body is used up.
        while (const std::optional<MarkerScanItem> item = markersOnly.next()) {
            QVERIFY2(item->type == MarkerScanItem::Type::Marker, context.constData());
            alone.append(item->marker);
        }
        const QList<ScannedMarker> markers = bodyMarkers(body);
        QVERIFY2(alone.size() == markers.size(), context.constData());
        // The walk that finds faults finds the same markers.
        QList<ScannedMarker> withFaults;
        for (const MarkerScanItem &item : items) {
            if (item.type == MarkerScanItem::Type::Marker)
                withFaults.append(item.marker);
        }
        QVERIFY2(withFaults.size() == markers.size(), context.constData());
        // describe() covers kind, position and extent. The colour texts were already compared with
        // MatchMarker's above.
        for (qsizetype i = 0; i < markers.size(); ++i)
            QVERIFY2(describe(withFaults[i]) == describe(markers[i]), context.constData());
        for (qsizetype i = 0; i < markers.size(); ++i) {
            QVERIFY2(describe(alone[i]) == describe(markers[i]), context.constData());
            // Resuming is only sound at the end of a marker. In "\\n<jl\\n<br>\\n" a walk from 8
            // finds nothing more, as it should, while one from 5 would meet the swallowed escape
            // and take it for a line break.
            MarkerScanner resumed(body, markers[i].end(), ScanMode::MarkersOnly);
            for (qsizetype j = i + 1; j < markers.size(); ++j) {
                const std::optional<MarkerScanItem> item = resumed.next();
                QVERIFY2(item && describe(item->marker) == describe(markers[j]),
                         context.constData());
            }
            // After the last marker the resumed walk must be finished, so it may not find more
            // than the full walk did.
            QVERIFY2(!resumed.next(), context.constData());
        }
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file included below
// belongs to it: a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// source.
QTEST_GUILESS_MAIN(TestMarkerScanner)
#include "test_marker_scanner.moc"
