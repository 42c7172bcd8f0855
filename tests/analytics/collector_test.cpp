// The collector's request parser and routes, over real HTTP.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/analytics/collector_server.h"
#include "tests/analytics/sqlite_probe.h"
#include "tools/backend/collector.h"

namespace {

using hogtest::firstSqlValue;

using nlohmann::json;

// Builds the body as text, since the parser takes the raw bytes. Without properties the key is
// still there, with an empty object.
std::string batchOf(const json& events, const json& properties = json::object()) {
    return json{{"events", events}, {"userProperties", properties}}.dump();
}

// Makes an event with just the four older fields. `params` is a list of [name, value] pairs, not
// an object, so the order of the parameters is kept.
json event(const std::string& id, int seq, const std::string& name, json params = json::array()) {
    return {{"id", id}, {"seq", seq}, {"name", name}, {"params", std::move(params)}};
}

// Each body is refused with a reason. The test looks for a fragment of it, so the wording around
// the fragment may change.
TEST(CollectBatchParser, RefusesWhatBreaksTheFormOrTheLimits) {
    struct Case {
        const char* what;
        std::string body;
        const char* reason;
    };
    const std::string longText(101, 't');
    // The oversized body is all spaces and so is not JSON either; that it is refused as "larger
    // than" shows that the size is checked before the syntax. The 26 parameters are one more than
    // the 25 that the reason names.
    const Case cases[] = {
        {"not JSON", "{\"events\": [", "not JSON"},
        {"too deep", std::string(50, '[') + std::string(50, ']'), "nest deeper"},
        {"not an object", "[]", "must be an object"},
        {"no events", "{}", "events must be a list"},
        {"an event not an object", batchOf(json::array({1})), "must be an object"},
        {"no id", batchOf(json::array({{{"seq", 1}, {"name", "A"}, {"params", json::array()}}})),
         "needs an id"},
        {"id too long", batchOf(json::array({event(std::string(65, 'i'), 1, "A")})), "needs an id"},
        {"seq not an integer",
         batchOf(
             json::array({{{"id", "i"}, {"seq", 1.5}, {"name", "A"}, {"params", json::array()}}})),
         "integer seq"},
        {"bad name", batchOf(json::array({event("i", 1, "A-B")})), "valid name"},
        {"name too long", batchOf(json::array({event("i", 1, std::string(41, 'A'))})),
         "valid name"},
        {"a parameter not a pair", batchOf(json::array({event("i", 1, "A", json::array({"x"}))})),
         "[name, value]"},
        {"a text too long",
         batchOf(json::array({event("i", 1, "A", json::array({json::array({"T", longText})}))})),
         "no valid value"},
        {"too many parameters",
         batchOf(json::array({event("i", 1, "A", json(std::vector<json>(26, {"P", 1})))})),
         "at most 25"},
        {"a property value too long", batchOf(json::array(), {{"P", std::string(37, 'v')}}),
         "breaks the limits"},
        {"too large", std::string(backend::CollectLimits::kBodyBytes + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(backend::parseCollectBatch(c.body, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// The checks keep one order (the body, device, the events in turn, each event's fields, the
// properties by name) whatever the order of the keys in the body.
TEST(CollectBatchParser, RefusesForTheSameFirstFaultWhateverTheOrderOfTheKeys) {
    struct Case {
        const char* what;
        std::string body;
        const char* reason;
    };
    // One event with an empty id and then kEvents times the number 1, so the list is one entry
    // over the limit and its entries are bad as well. The expected reason is the list's length,
    // which must therefore be checked before any event is.
    std::string manyEvents = R"({"events":[{"id":""})";
    for (size_t i = 0; i < backend::CollectLimits::kEvents; ++i) manyEvents += ",1";
    manyEvents += "]}";
    // Most bodies here hold more than one fault, and the reason tells which check came first. In
    // the backwards event the session, time, params, name and seq are all wrong, yet the missing
    // id is reported. A- is reported before B- although it is written second. The nesting is
    // measured on the raw text, past a syntax error or a NUL byte; that string is given its
    // length, 12 (3 for the quoted x, 1 for the NUL, 8 brackets), because a plain literal would
    // end at the NUL.
    const Case cases[] = {
        {"properties before a bad event",
         R"({"userProperties":{"P":1},"events":[{"id":"i","seq":1,"name":"A-B","params":[]}]})",
         "event i needs a valid name"},
        {"a bad device after a bad event", R"({"events":[1],"device":""})", "device must be"},
        {"the fields of an event backwards",
         R"({"events":[{"session":5,"time":-1,"params":5,"name":"A-B","seq":1.5}]})",
         "an event needs an id"},
        {"a bad time and session", R"({"events":[{"session":5,"time":-1,"id":"i","seq":1,
            "name":"A","params":[]}]})",
         "event i: time must be"},
        {"too many events, the first bad", manyEvents, "events must be a list of at most 1000"},
        {"too many parameters, the first bad",
         batchOf(json::array({event("i", 1, "A", json(std::vector<json>(26, {"P-", 1})))})),
         "at most 25"},
        {"the properties by name", R"({"events":[],"userProperties":{"B-":"x","A-":"y"}})",
         "user property A- breaks"},
        {"deep nesting after a syntax error", R"({"events": x [[[[[[[[]]]]]]]]})", "nest deeper"},
        {"deep nesting after a NUL byte", std::string("\"x\"\0[[[[[[[[", 12), "nest deeper"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(backend::parseCollectBatch(c.body, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// As a parsed tree keeps it: a repeated key counts by its last value.
TEST(CollectBatchParser, ARepeatedKeyCountsByItsLastValue) {
    // The earlier values would be refused if they counted: the first `events` holds a number and
    // the first `params` is 5. So the batch parses only if a value that a later one replaces is
    // not held against it.
    std::string error;
    const auto batch = backend::parseCollectBatch(
        R"({"events":[1],"events":[{"id":"a","id":"b","seq":1,"name":"A","params":5,
            "params": [ ["N", 1] ]}],"userProperties":{"P":"1","P":"2"}})",
        &error);
    ASSERT_TRUE(batch) << error;
    ASSERT_EQ(batch->events.size(), 1u);
    EXPECT_EQ(batch->events[0].id, "b");
    // The spaces show that this is the text as it stood in the body, not a new dump of the parsed
    // value.
    EXPECT_EQ(batch->events[0].paramsJson, R"([ ["N", 1] ])");
    EXPECT_EQ(batch->userProperties,
              (std::vector<std::pair<std::string, std::string>>{{"P", "2"}}));
}

TEST(CollectBatchParser, ReadsEventsAndPropertiesInOrder) {
    std::string error;
    // Event b comes first with the higher seq, so a parser that sorted by seq or id would fail
    // here. json::array is spelled out for the parameters because nlohmann would turn a bare list
    // of pairs that start with strings into an object.
    const auto batch = backend::parseCollectBatch(
        batchOf(json::array({event("b", 2, "B", json::array({{"T", "x"}, {"N", nullptr}})),
                             event("a", 1, "A")}),
                {{"DEVICE_ID", "d"}}),
        &error);
    ASSERT_TRUE(batch) << error;
    ASSERT_EQ(batch->events.size(), 2u);
    EXPECT_EQ(batch->events[0].id, "b");
    EXPECT_EQ(batch->events[0].params,
              (std::vector<backend::CollectedParam>{{"T", "x"}, {"N", nullptr}}));
    EXPECT_EQ(batch->events[1].seq, 1);
    EXPECT_EQ(batch->userProperties,
              (std::vector<std::pair<std::string, std::string>>{{"DEVICE_ID", "d"}}));
}

// "acknowledged" counts the events of the batch, known ones included, and "stored" just the new
// ones. A client that never got its answer can thus send the batch again and still have all of it
// acknowledged.
TEST(Collector, StoresByIdSoABatchSentTwiceIsStoredOnce) {
    hogtest::CollectorServer collector;
    const std::string first =
        batchOf(json::array({event("a", 1, "A"), event("b", 2, "B")}), {{"P", "1"}});
    EXPECT_EQ(collector.post(first),
              (std::pair<int, std::string>{200, R"({"acknowledged":2,"stored":2})"}));
    EXPECT_EQ(collector.post(first),
              (std::pair<int, std::string>{200, R"({"acknowledged":2,"stored":0})"}));
    // Overlaps the first batch: b is known, c is new, and the property P goes from 1 to 2. That
    // leaves three events and one property.
    collector.post(batchOf(json::array({event("b", 2, "B"), event("c", 3, "C")}), {{"P", "2"}}));

    const json events = collector.events();
    ASSERT_EQ(events.size(), 3u);
    // Compares the whole object, so an event sent without a time or session must be listed without
    // extra keys.
    EXPECT_EQ(events[0], json::parse(R"({"id":"a","seq":1,"name":"A","params":[]})"));
    EXPECT_EQ(events[2]["id"], "c");
    EXPECT_EQ(collector.userProperties(), json({{"P", "2"}}));
}

TEST(Collector, StoresTheParametersAsTheyWereSent) {
    hogtest::CollectorServer collector;
    // The odd spacing, the escape and the 2.50 are there to be lost: parsing and dumping again
    // would give 2.5 and other spaces.
    const std::string spaced = R"({"events": [{"id": "a", "seq": 1, "name": "A",
        "params": [ ["T", "caf\u00e9"], ["N", 2.50] ]}]})";
    const std::string escapedKey =
        R"({"events": [{"id": "b", "seq": 2, "name": "B", "p\u0061rams": [["N", 1]]}]})";
    ASSERT_EQ(collector.post(spaced).first, 200);
    ASSERT_EQ(collector.post(escapedKey).first, 200);
    const auto file = collector.folder() / "collector.sqlite";
    // Read from the database file, because the events route is compared as parsed JSON, where 2.50
    // and 2.5 are the same number.
    EXPECT_EQ(firstSqlValue(file, "SELECT params_json FROM events WHERE id = 'a'"),
              R"([ ["T", "caf\u00e9"], ["N", 2.50] ])");
    EXPECT_EQ(firstSqlValue(file, "SELECT params_json FROM events WHERE id = 'b'"), R"([["N", 1]])")
        << "a key written with an escape is the same key";
    const json events = collector.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["params"], json::parse(R"([["T","caf\u00e9"],["N",2.5]])"));
}

// The layout of earlier versions: the id as the table's key.
TEST(Collector, ADatabaseOfTheEarlierLayoutKeepsItsEventsInOrder) {
    // The ids run against the alphabet, z before a, so the checks below tell the order of
    // insertion from the order of the ids. The tables are written before the collector first opens
    // the file.
    hogtest::CollectorServer collector([](const std::filesystem::path& file) {
        firstSqlValue(
            file,
            "CREATE TABLE events(id TEXT PRIMARY KEY, seq INTEGER NOT NULL, name TEXT NOT NULL, "
            "params_json TEXT NOT NULL, received_at TEXT NOT NULL);"
            "CREATE TABLE user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL, "
            "updated_at TEXT NOT NULL);"
            "INSERT INTO events VALUES('z', 1, 'FIRST', '[]', 't');"
            "INSERT INTO events VALUES('a', 2, 'SECOND', '[[\"N\",1]]', 't');");
    });
    // Of the two events, a is already in the old table and m is new: two acknowledged, one stored.
    EXPECT_EQ(
        collector.post(batchOf(json::array({event("a", 2, "SECOND"), event("m", 3, "THIRD")})))
            .second,
        R"({"acknowledged":2,"stored":1})")
        << "an id stored before the change is still known";
    const json events = collector.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "FIRST");
    EXPECT_EQ(events[1]["params"], json::parse(R"([["N",1]])"));
    EXPECT_EQ(events[2]["name"], "THIRD");
    const auto file = collector.folder() / "collector.sqlite";
    // Opening the old file also left its mark in it: the layout's number and the entry named
    // events_by_id.
    EXPECT_EQ(firstSqlValue(file, "PRAGMA user_version"), "1");
    EXPECT_EQ(firstSqlValue(file, "SELECT count(*) FROM sqlite_master WHERE name = 'events_by_id'"),
              "1");
}

TEST(Collector, RefusesABadBodyWholeWithItsReason) {
    hogtest::CollectorServer collector;
    // Event a is valid and stands first, so storing events one by one as they are checked would
    // leave it behind.
    const auto [status, body] =
        collector.post(batchOf(json::array({event("a", 1, "A"), event("b", 2, "not valid")})));
    EXPECT_EQ(status, 400);
    EXPECT_NE(body.find("valid name"), std::string::npos) << body;
    EXPECT_EQ(collector.events(), json::array()) << "nothing of a refused batch is stored";
}

}  // namespace
