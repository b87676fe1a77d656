/*
 * Checks when a device-info report changes the mouse's devieType to 6, the value for audio carried
 * inside its reports. The fixture opens one fake USB device and supplies an identification entry
 * that fits it. Tests put such entries in the cloud or built-in list, feed the report and read the
 * mouse record. A result of 1 means the check ran without a match, and 0 that it did not run.
 */
#include "tests/device/protocol/ReportParserTest.h"

namespace
{

using testsupport::ReportParserTest;

// An open USB mouse whose product string is "Pavex.usbAudio" and whose device-info
// report gives model 265.
class ReportParserUsbAudioInput : public ReportParserTest
{
protected:
    ReportParserUsbAudioInput() { usb.openDevice(0xABC8, 0xCA10, QStringLiteral("Pavex.AI"), kProduct); }

    // The entry that fits in every compared field. Its two ids are written differently, one with a
    // prefix and capitals and one without, so even the plain match needs them parsed as
    // hexadecimal numbers.
    static IdentificationModel matching()
    {
        IdentificationModel entry;
        entry.vid = QStringLiteral("0xABC8");
        entry.pid = QStringLiteral("ca10");
        entry.model = QStringLiteral("265");
        entry.rawdata = true;
        entry.name = kProduct;
        return entry;
    }

    // Starts from a fresh fitting entry each time, so a case differs from a match only by what its
    // change does.
    template<typename Change>
    static IdentificationModel matchingExcept(Change change)
    {
        IdentificationModel entry = matching();
        change(entry);
        return entry;
    }

    static inline const QString kProduct = QStringLiteral("Pavex.usbAudio");
};

TEST_F(ReportParserUsbAudioInput, MatchingIdentificationMarksAudioInsideTheReports)
{
    // Differs from the fitting entry in its name alone, which is enough to give 1.
    const IdentificationModel other = matchingExcept([](auto &e) { e.name = QStringLiteral("Other"); });
    const struct {
        const char *description;
        QList<IdentificationModel> cloud;
        QList<IdentificationModel> builtIn;
        qint64 devieType;
    } cases[] = {
        { "built-in match", {}, { matching() }, 6 },
        { "cloud match", { matching() }, {}, 6 },
        { "the cloud list is used when it has entries", { other }, { matching() }, 1 },
        { "every entry is tried", {}, { other, matching(), other }, 6 },
        { "ids in any case and form", {}, { matchingExcept([](auto &e) {
             // Swaps the two notations used by the fitting entry; both must read as the same
             // numbers.
             e.vid = QStringLiteral("abc8");
             e.pid = QStringLiteral("0xCA10");
         }) },
            6 },
        { "ids read up to the first other character, as the known-mouse test reads them", {},
            { matchingExcept([](auto &e) {
                // The leading blank is skipped and the h ends the number, so this still reads as
                // 0xABC8.
                e.vid = QStringLiteral(" ABC8h");
                e.pid = QStringLiteral("CA10h");
            }) },
            6 },
        { "the model read as its leading integer", {},
            { matchingExcept([](auto &e) { e.model = QStringLiteral("265a"); }) }, 6 },
        { "a model that starts with no digit", {},
            { matchingExcept([](auto &e) { e.model = QStringLiteral("a265"); }) }, 1 },
        { "no raw audio", {}, { matchingExcept([](auto &e) { e.rawdata = false; }) }, 1 },
        { "another product string", {}, { other }, 1 },
        { "another model", {}, { matchingExcept([](auto &e) { e.model = QStringLiteral("264"); }) }, 1 },
        { "another vendor", {}, { matchingExcept([](auto &e) { e.vid = QStringLiteral("0xABC9"); }) }, 1 },
        { "another product id", {}, { matchingExcept([](auto &e) { e.pid = QStringLiteral("ca11"); }) }, 1 },
        { "entry without a model", {}, { matchingExcept([](auto &e) { e.model.clear(); }) }, 1 },
        { "entry without a vendor", {}, { matchingExcept([](auto &e) { e.vid.clear(); }) }, 1 },
        { "unreadable ids", {}, { matchingExcept([](auto &e) { e.vid = QStringLiteral("mouse"); }) }, 1 },
        { "no entries", {}, {}, 1 },
    };
    // One parser and one session serve all the cases, so a 6 left by one case must go back to 1 in
    // the next that has no match.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        identifications.cloud = c.cloud;
        identifications.builtIn = c.builtIn;
        receive(QStringLiteral("info_model_265"));
        // The ids come from the open device and not from the entry: they hold even where the
        // entry's vendor is unreadable.
        EXPECT_EQ(mouse().vid, 0xABC8);
        EXPECT_EQ(mouse().pid, 0xCA10);
        EXPECT_EQ(mouse().devieType, c.devieType);
    }
}

TEST_F(ReportParserUsbAudioInput, DoesNothingOverBluetoothOrWithoutAnOpenDevice)
{
    identifications.builtIn = { matching() };
    // With this set, the Bluetooth report gives model 265. That shows the report was parsed, so
    // the zeros below come from the skipped check.
    ble.newAgreement = true;
    receive(QStringLiteral("info_model_265"), true);
    EXPECT_EQ(mouse().deviceNum, 265);
    EXPECT_EQ(mouse().vid, 0);
    EXPECT_EQ(mouse().devieType, 0);
    // Calling the check directly must not get round the rule: the link of the last report still
    // decides.
    parser.setUsbAudioInputMode();
    EXPECT_EQ(mouse().devieType, 0) << "the last report came over Bluetooth LE";

    // A report over USB is not enough on its own; the device must be open too.
    usb.open = false;
    receive(QStringLiteral("info_model_265"));
    EXPECT_EQ(mouse().vid, 0);
    EXPECT_EQ(mouse().devieType, 0);
}

TEST_F(ReportParserUsbAudioInput, RunsAgainWhenACloudConfigurationArrives)
{
    // Both lists are empty here, so the first check ends with 1.
    receive(QStringLiteral("info_model_265"));
    EXPECT_EQ(mouse().devieType, 1);

    identifications.cloud = { matching() };
    // No new report is fed: the check works from the record and the open device already there, now
    // with the cloud entry available.
    parser.setUsbAudioInputMode();
    EXPECT_EQ(mouse().devieType, 6);
    EXPECT_EQ(mouse().sn, "tovu120056789abc") << "the record is changed in place";
}

TEST_F(ReportParserUsbAudioInput, TheFirstReportOfAConnectionLoadsTheBuiltInConfigurationBeforeTheCheck)
{
    // The entry is offered only through the load. A 6 after a single report therefore proves that
    // the load came before the check.
    identifications.builtInOnLoad = { matching() };
    receive(QStringLiteral("info_model_265"));
    EXPECT_EQ(mouse().devieType, 6) << "heard through its own microphone from the first press";
    EXPECT_EQ(identifications.loadRequests, 1);
    // A second report on the same connection must leave the request count at 1.
    receive(QStringLiteral("info_model_265_later"));
    EXPECT_EQ(identifications.loadRequests, 1) << "the later reports of the connection load nothing";
}

} // namespace
