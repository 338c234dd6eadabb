/*
 * Checks PrefsStore against real SQLite files: typed values and defaults, what a flush writes,
 * survival of a kill, and what open() does with damaged, odd or newer files. Most tests follow one
 * path: write through a store, let its destructor flush, alter the file with raw bytes or SQL,
 * then open it again and compare values, log lines and files on disk. The log is shared by the
 * whole process and the tests count its lines exactly, so the fixture clears it before each test.
 * Parameterised suites hold the cases as tables of small lambdas.
 */
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;
using tv::Log;
using tv::PrefsStore;

namespace {

std::string readFile(const std::string& path) {
    // Binary mode, since the bytes are compared one for one with those of files that were moved
    // aside.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites bytes in place, leaving the rest of the file as it was.
void patchFile(const std::string& path, std::streamoff at, const std::string& bytes) {
    // Opening for reading as well as writing is what keeps the existing content; writing alone
    // would truncate it. This mode does not create a file, so one must already be there.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out << bytes;
}

// Runs SQL on the file directly, the way a stray tool or another program would.
void rawSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A failing ASSERT returns from this helper only: the test is marked failed, but its body
    // carries on after the call.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct PrefsFileTest : ::testing::Test {
    std::string dir;
    std::string path;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        std::string pattern = (fs::temp_directory_path() / "tv_prefs_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so afterwards the pattern holds the real
        // folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/save/prefs.db";  // the folder does not exist yet
    }
    // Also takes away whatever the store put beside the database, such as files it moved aside.
    void TearDown() override { fs::remove_all(dir); }
};

// Each case stores something under "k" and says what each typed getter must then return,
// given the defaults -7, -7.5 and "dflt".
struct TypeCase {
    const char* name;
    std::function<void(PrefsStore&)> set;
    int asInt;
    float asFloat;
    std::string asString;
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

struct PrefsTypeTest : PrefsFileTest, ::testing::WithParamInterface<TypeCase> {
    // Asks all three getters about the same key, because a value must answer to its own type only:
    // after setInt 42, getInt gives 42 while getFloat gives -7.5 and getString gives "dflt".
    // Floats are compared exactly, as a round trip may not lose a bit.
    static void expectReads(const PrefsStore& store, const TypeCase& c, const char* when) {
        EXPECT_EQ(store.getInt("k", -7), c.asInt) << when;
        EXPECT_EQ(store.getFloat("k", -7.5f), c.asFloat) << when;
        EXPECT_EQ(store.getString("k", "dflt"), c.asString) << when;
    }
};

TEST_P(PrefsTypeTest, ReadsBackByTypeBeforeAndAfterReopen) {
    const TypeCase& c = GetParam();
    {
        auto store = PrefsStore::open(path);
        ASSERT_TRUE(store->persistent());
        c.set(*store);
        expectReads(*store, c, "in memory");
    }  // destruction flushes
    auto reopened = PrefsStore::open(path);
    expectReads(*reopened, c, "after reopen");
    // The streamed text is evaluated only when the check fails, and then the log holds at least
    // one line, so front() is valid.
    EXPECT_FALSE(Log::contains("prefs:")) << Log::lines().front();
}

// The cases sit at the edges of each type. 3.0 must stay a float although it is a whole number,
// 1e-45f rounds to the smallest subnormal float, and a later set with another type replaces the
// earlier value together with its type.
INSTANTIATE_TEST_SUITE_P(
    Types, PrefsTypeTest,
    ::testing::Values(
        TypeCase{"absent", [](PrefsStore&) {}, -7, -7.5f, "dflt"},
        TypeCase{"int", [](PrefsStore& s) { s.setInt("k", 42); }, 42, -7.5f, "dflt"},
        TypeCase{"intMin", [](PrefsStore& s) { s.setInt("k", INT_MIN); }, INT_MIN, -7.5f, "dflt"},
        TypeCase{"intMax", [](PrefsStore& s) { s.setInt("k", INT_MAX); }, INT_MAX, -7.5f, "dflt"},
        TypeCase{"float", [](PrefsStore& s) { s.setFloat("k", 0.1f); }, -7, 0.1f, "dflt"},
        TypeCase{"floatWhole", [](PrefsStore& s) { s.setFloat("k", 3.0f); }, -7, 3.0f, "dflt"},
        TypeCase{"floatTiny", [](PrefsStore& s) { s.setFloat("k", 1e-45f); }, -7, 1e-45f, "dflt"},
        TypeCase{"floatInf", [](PrefsStore& s) { s.setFloat("k", -INFINITY); }, -7, -INFINITY, "dflt"},
        TypeCase{"text", [](PrefsStore& s) { s.setString("k", "2024-05-01 10:00"); }, -7, -7.5f, "2024-05-01 10:00"},
        TypeCase{"textUtf8", [](PrefsStore& s) { s.setString("k", "Bagger \xc3\xbc \xe2\x9b\x8f"); }, -7, -7.5f,
                 "Bagger \xc3\xbc \xe2\x9b\x8f"},
        TypeCase{"textEmpty", [](PrefsStore& s) { s.setString("k", ""); }, -7, -7.5f, ""},
        TypeCase{"textThenInt", [](PrefsStore& s) { s.setString("k", "5"); s.setInt("k", 5); }, 5, -7.5f, "dflt"},
        TypeCase{"intThenFloat", [](PrefsStore& s) { s.setInt("k", 1); s.setFloat("k", 1.5f); }, -7, 1.5f, "dflt"},
        TypeCase{"deleted", [](PrefsStore& s) { s.setInt("k", 1); s.deleteKey("k"); }, -7, -7.5f, "dflt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStore, DefaultsWithoutExplicitDefaultAndNaN) {
    auto store = PrefsStore::openInMemory();
    EXPECT_EQ(store->getInt("none"), 0);
    EXPECT_EQ(store->getFloat("none"), 0.0f);
    EXPECT_EQ(store->getString("none"), "");
    EXPECT_FALSE(store->hasKey("none"));
    store->setFloat("nan", NAN);
    EXPECT_TRUE(store->hasKey("nan"));
    // NaN is unequal even to itself, so EXPECT_EQ cannot be used. The default of 1.0 would show up
    // if the stored value were ignored.
    EXPECT_TRUE(std::isnan(store->getFloat("nan", 1.0f)));
    EXPECT_FALSE(store->persistent());
}

// SQLite turns a NaN bound as a double into NULL, so getting one back from the file is not a
// matter of course.
TEST_F(PrefsFileTest, NaNSurvivesReopen) {
    // The temporary store dies at the end of this statement, and its destructor writes the value
    // before the file is opened again.
    PrefsStore::open(path)->setFloat("nan", NAN);
    auto store = PrefsStore::open(path);
    EXPECT_TRUE(std::isnan(store->getFloat("nan", 1.0f)));
    EXPECT_FALSE(Log::contains("prefs:"));
}

// The child process does the writing so that it can die without any cleanup, while the parent
// checks what reached the file. Two flushes are made, so the later level, 7, must win over the
// earlier 3.
TEST_F(PrefsFileTest, FlushedValuesSurviveKill9) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = PrefsStore::open(path);
        store->setInt("level", 3);
        store->flush();
        store->setInt("level", 7);
        store->setFloat("px", 12.25f);
        store->setString("launch_date", "2024-05-01");
        store->flush();
        raise(SIGKILL);  // no destructor, no close, no checkpoint
        // Reached only if raise() fails. The exit then counts as a normal one, and the parent's
        // WIFSIGNALED check reports it.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited early, status " << status;

    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 7);
    EXPECT_EQ(store->getFloat("px"), 12.25f);
    EXPECT_EQ(store->getString("launch_date"), "2024-05-01");
    EXPECT_FALSE(Log::contains("prefs:"));
}

TEST_F(PrefsFileTest, FlushWritesOnlyChangedKeys) {
    {
        auto store = PrefsStore::open(path);
        store->setInt("a", 1);
        store->setInt("b", 2);
        store->flush();
        // Changed behind the store's back; a flush that rewrote every key would undo it.
        rawSql(path, "UPDATE prefs SET value = 99 WHERE key = 'b'");
        // Only "a" differs from its cached value here, so the next flush may write that row alone:
        // "a" becomes 5 and "b" keeps the 99 written from outside.
        store->setInt("a", 5);
        store->setInt("b", 2);  // same value as cached: not a change
        store->flush();
    }
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("a"), 5);
    EXPECT_EQ(store->getInt("b"), 99);
}

TEST_F(PrefsFileTest, DeleteKeyAndDeleteAllReachTheFile) {
    {
        auto store = PrefsStore::open(path);
        for (const char* key : {"a", "b", "c"}) store->setInt(key, 1);
        store->flush();
        store->deleteKey("a");
        EXPECT_FALSE(store->hasKey("a"));
        // Deleting a key that does not exist must be harmless; the reopened store below still
        // lists just "b" and "c".
        store->deleteKey("never-set");
    }
    {
        auto store = PrefsStore::open(path);
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"b", "c"}));
        store->deleteAll();
        EXPECT_TRUE(store->keys().empty());
        EXPECT_FALSE(store->hasKey("b"));
        // Set after deleteAll but before any flush, so both changes reach the file together.
        // Applying the deletion after the new value would lose "d".
        store->setString("d", "after");
        store->flush();
    }
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(store->getString("d"), "after");
}

// If a key were pasted into SQL text unescaped, these would break the statement or touch other
// rows. Each value is built from its own key, so a mix-up between rows shows as a wrong value.
TEST_F(PrefsFileTest, KeysWithQuotesAndSqlRoundTrip) {
    const std::vector<std::string> keys = {
        "", "it's", "\"quoted\"", "'; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "a\nb", "%_*?", "Level\xc3\xa9", "x' OR '1'='1"};
    {
        auto store = PrefsStore::open(path);
        for (const std::string& key : keys) store->setString(key, key + "'value");
        store->flush();
    }
    auto store = PrefsStore::open(path);
    std::vector<std::string> sorted = keys;
    // keys() returns its keys in order, so the expected list needs the same byte-wise string order
    // before the two are compared.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->keys(), sorted);
    for (const std::string& key : keys) EXPECT_EQ(store->getString(key), key + "'value") << key;
    EXPECT_FALSE(Log::contains("prefs:"));
}

TEST(PrefsStore, ToJsonKeepsEachTypeAndSortsKeys) {
    auto store = PrefsStore::openInMemory();
    store->setString("launch_date", "2024-05-01");
    store->setFloat("px", 0.1f);
    store->setInt("level", 4);
    // The keys were set in another order than they appear here. The float 0.1f must print as 0.1,
    // not as its widened double value 0.10000000149011612.
    EXPECT_EQ(store->toJson().dump(), R"({"launch_date":"2024-05-01","level":4,"px":0.1})");
    EXPECT_EQ(PrefsStore::openInMemory()->toJson().dump(), "{}");
}

// Each case leaves something at the path that is not a usable preference database.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    int level;  // what comes back: the progress saved before the damage; -1 when none was
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

struct PrefsDamageTest : PrefsFileTest, ::testing::WithParamInterface<DamageCase> {};

// Makes the key index's root the table's own page, as a stray tool might: reads still work.
void pointTheIndexAtTheTable(const std::string& path) {
    // SQLite names the automatic index of a table's first PRIMARY KEY or UNIQUE constraint this
    // way. The schema table can only be edited while writable_schema is on.
    rawSql(path,
           "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = 2 WHERE name = 'sqlite_autoindex_prefs_1';"
           "PRAGMA writable_schema = OFF;");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Connections compare this number with the one they loaded, so raising it by one, say from 5
    // to 6, makes a store that is already open reload the altered schema. Without it, that store
    // could go on using the correct root page it has cached.
    const std::string bump = "PRAGMA schema_version = " + std::to_string(sqlite3_column_int(st, 0) + 1);
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_exec(db, bump.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Enough rows that the table spans several pages.
void fillStore(const std::string& path) {
    auto store = PrefsStore::open(path);
    // The values alone take 200 × 40 = 8000 bytes, more than one 4096-byte page can hold.
    for (int i = 0; i < 200; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
    store->setInt("level", 4);
}

// Runs each kind of damage through the whole recovery: the unusable file is renamed with its bytes
// intact, a working database takes its place, and one log line tells of it. Where progress had
// been saved before the damage it comes back; otherwise the store starts empty.
TEST_P(PrefsDamageTest, MovesTheFileAsideAndBringsBackWhatWasSaved) {
    // Some cases write the file directly, with no store to create the folder first.
    fs::create_directories(fs::path(path).parent_path());
    GetParam().damage(path);
    const std::string damagedBytes = readFile(path);
    {
        auto store = PrefsStore::open(path);
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->getInt("level", -1), GetParam().level);
        // A level of -1 stands for a case with nothing saved beforehand, and then the store may
        // hold no keys at all.
        EXPECT_EQ(store->keys().empty(), GetParam().level < 0);
        const std::string moved = path + ".damaged-1";
        EXPECT_EQ(Log::count("prefs:"), 1u);
        EXPECT_TRUE(Log::contains(path + " is damaged")) << Log::lines().back();
        EXPECT_TRUE(Log::contains("moved it to " + moved)) << Log::lines().back();
        EXPECT_EQ(readFile(moved), damagedBytes);
        store->setInt("level", 2);
    }
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 2);
    // The log was not cleared since the first open, so a count still at 1 means the second open
    // found a sound file and said nothing.
    EXPECT_EQ(Log::count("prefs:"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsDamageTest,
    ::testing::Values(
        DamageCase{"garbage", [](const std::string& p) { writeFile(p, "this is no database at all\n"); }, -1},
        DamageCase{"headerThenGarbage",
                   [](const std::string& p) { writeFile(p, std::string("SQLite format 3\0", 16) + std::string(5000, '\x5a')); }, -1},
        DamageCase{"corruptPage",
                   [](const std::string& p) {
                       fillStore(p);
                       // Pages are numbered from 1, so page 2 starts at offset (2 - 1) × 4096 and
                       // this overwrites exactly that page.
                       patchFile(p, 4096, std::string(4096, '\xab'));  // page 2: the table's root
                   }, 4},
        DamageCase{"foreignSchema", [](const std::string& p) { rawSql(p, "CREATE TABLE scores (name TEXT, points INTEGER)"); }, -1},
        // Passes quick_check, but every write to it fails: the full check must catch it.
        DamageCase{"indexPointsAtTheTable",
                   [](const std::string& p) {
                       // The temporary store is flushed and closed by the end of this statement,
                       // so the damage below is done to a finished file.
                       PrefsStore::open(p)->setInt("level", 1);
                       pointTheIndexAtTheTable(p);
                   }, 1},
        DamageCase{"sameVersionOtherTable",
                   [](const std::string& p) {
                       PrefsStore::open(p)->setInt("level", 1);
                       // The new table has the right name but not the expected definition, and it
                       // is empty. Level 1 must still come back although the table that held it
                       // was dropped.
                       rawSql(p, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT, value)");
                   }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Damages the same path twice. The second file must take the next free number instead of
// overwriting the first one.
TEST_F(PrefsFileTest, SecondDamageGetsItsOwnNameAndTheWalMovesAlong) {
    fs::create_directories(fs::path(path).parent_path());
    writeFile(path, "first damage");
    writeFile(path + "-wal", "first wal");
    // Open sets the first bad file aside and starts a new database at the same path; the
    // destructor then saves into it.
    PrefsStore::open(path)->setInt("level", 3);
    writeFile(path, "second damage, longer than the database header");
    // The result is dropped at once, because opening alone is enough to set the damaged file
    // aside.
    PrefsStore::open(path);

    EXPECT_EQ(readFile(path + ".damaged-1"), "first damage");
    // SQLite looks for a log named after the database plus "-wal", so the suffix goes after the
    // new name to keep the pair together.
    EXPECT_EQ(readFile(path + ".damaged-1-wal"), "first wal");
    EXPECT_EQ(readFile(path + ".damaged-2"), "second damage, longer than the database header");
    EXPECT_TRUE(Log::contains("moved it to " + path + ".damaged-2"));
    EXPECT_EQ(Log::count("is damaged"), 2u);
}

TEST_F(PrefsFileTest, UnusableFolderKeepsWorkingInMemory) {
    // A regular file with the folder's name makes it impossible to create the folder, whatever
    // rights the user has.
    writeFile(dir + "/save", "a file where the folder should be");
    auto store = PrefsStore::open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(Log::count("prefs:"), 1u);
    EXPECT_TRUE(Log::contains("in memory only"));
    store->setInt("level", 5);
    store->flush();
    EXPECT_EQ(store->getInt("level"), 5);
    // The warning belongs to opening; a flush with no file behind it must not repeat it.
    EXPECT_EQ(Log::count("prefs:"), 1u);
}

// One bad row among good ones: that row alone is repaired (when its value plainly means one)
// or dropped, its key named in the log; the good rows stay and the file stays where it is.
struct BadRowCase {
    const char* name;
    const char* sql;           // damages the row of key 'k' (or adds a row)
    const char* message;       // the one warning, after "prefs: <path>: "
    // Called after both opens, so a repair has to hold in memory as well as in the file.
    std::function<void(const PrefsStore&)> expectK;
};

void PrintTo(const BadRowCase& c, std::ostream* os) { *os << c.name; }

struct PrefsBadRowTest : PrefsFileTest, ::testing::WithParamInterface<BadRowCase> {};

// Shared by the cases whose value cannot be turned into the declared type without guessing.
void expectGone(const PrefsStore& s) { EXPECT_FALSE(s.hasKey("k")); }

// Saves four good rows, spoils one with SQL while the store is closed, then opens the file twice.
// The three neighbours must keep their values both times, and the database must not be moved aside
// for one bad row.
TEST_P(PrefsBadRowTest, RepairsOrDropsOnlyThatRowAndNamesItsKey) {
    const BadRowCase& c = GetParam();
    {
        auto store = PrefsStore::open(path);
        store->setInt("level", 7);
        store->setFloat("volume", 0.5f);
        store->setString("name", "Ann");
        // This row is declared an int, so a case that changes only the value creates a mismatch
        // between the two columns.
        store->setInt("k", 1);
    }
    rawSql(path, c.sql);
    for (int reopen = 0; reopen < 2; ++reopen) {
        auto store = PrefsStore::open(path);
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->getInt("level"), 7);
        EXPECT_EQ(store->getFloat("volume"), 0.5f);
        EXPECT_EQ(store->getString("name"), "Ann");
        c.expectK(*store);
        // The fix reached the file: the second open finds nothing more to say.
        EXPECT_EQ(Log::count("prefs:"), 1u) << (Log::lines().empty() ? "" : Log::lines().back());
        // The key and the reason are part of the expected text, so changing the wording of these
        // warnings means changing the table below.
        EXPECT_TRUE(Log::contains("prefs: " + path + ": " + c.message)) << (Log::lines().empty() ? "" : Log::lines().back());
        EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrefsBadRowTest,
    ::testing::Values(
        BadRowCase{"textWhereIntBelongs", "UPDATE prefs SET value = 'seven' WHERE key = 'k'",
                   "key 'k' held text where an int belongs; dropped it, kept the other rows", expectGone},
        BadRowCase{"numberAsTextInt", "UPDATE prefs SET value = '12' WHERE key = 'k'",
                   "key 'k' held text where an int belongs; repaired it, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.getInt("k", -1), 12); }},
        BadRowCase{"wholeRealInt", "UPDATE prefs SET value = 2.0 WHERE key = 'k'",
                   "key 'k' held a real number where an int belongs; repaired it, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.getInt("k", -1), 2); }},
        BadRowCase{"fractionInt", "UPDATE prefs SET value = 2.5 WHERE key = 'k'",
                   "key 'k' held a real number where an int belongs; dropped it, kept the other rows", expectGone},
        BadRowCase{"intOutOfRange", "UPDATE prefs SET value = 4294967296 WHERE key = 'k'",
                   "key 'k' held an int out of range; dropped it, kept the other rows", expectGone},
        BadRowCase{"nullInt", "UPDATE prefs SET value = NULL WHERE key = 'k'",
                   "key 'k' held nothing where an int belongs; dropped it, kept the other rows", expectGone},
        BadRowCase{"blobInt", "UPDATE prefs SET value = x'00ff' WHERE key = 'k'",
                   "key 'k' held a blob where an int belongs; dropped it, kept the other rows", expectGone},
        BadRowCase{"blobText", "UPDATE prefs SET type = 'text', value = x'00ff' WHERE key = 'k'",
                   "key 'k' held a blob where text belongs; dropped it, kept the other rows", expectGone},
        BadRowCase{"numberText", "UPDATE prefs SET type = 'text', value = 42 WHERE key = 'k'",
                   "key 'k' held an integer where text belongs; repaired it, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.getString("k"), "42"); }},
        BadRowCase{"textFloat", "UPDATE prefs SET type = 'float', value = '0.25' WHERE key = 'k'",
                   "key 'k' held text where a float belongs; repaired it, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.getFloat("k"), 0.25f); }},
        BadRowCase{"integerFloat", "UPDATE prefs SET type = 'float', value = 3 WHERE key = 'k'",
                   "key 'k' held an integer where a float belongs; repaired it, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.getFloat("k"), 3.0f); }},
        BadRowCase{"wordFloat", "UPDATE prefs SET type = 'float', value = 'loud' WHERE key = 'k'",
                   "key 'k' held text where a float belongs; dropped it, kept the other rows", expectGone},
        BadRowCase{"unknownType", "UPDATE prefs SET type = 'vector' WHERE key = 'k'",
                   "key 'k' held an unknown type; dropped it, kept the other rows", expectGone},
        BadRowCase{"typeIsABlob", "UPDATE prefs SET type = x'01' WHERE key = 'k'",
                   "key 'k' held a type that is a blob; dropped it, kept the other rows", expectGone},
        BadRowCase{"oddKeyNamedSafely", "DELETE FROM prefs WHERE key = 'k'; INSERT INTO prefs VALUES ('k' || char(10) || 'x', 'int', 'y')",
                   "key 'k\\x0ax' held text where an int belongs; dropped it, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.keys().size(), 3u); }},
        BadRowCase{"keyIsABlob", "INSERT INTO prefs VALUES (x'6b6b', 'int', 3)",
                   "dropped 1 row(s) whose key is not text, kept the other rows",
                   [](const PrefsStore& s) { EXPECT_EQ(s.getInt("k", -1), 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file from a newer version of the game: read into memory, never written, never moved.
struct NewerCase {
    const char* name;
    const char* sql;
    int level;  // what this version can still read; -1: nothing
};

TEST_F(PrefsFileTest, ANewerVersionsFileIsReadButNeverWrittenOrMoved) {
    const NewerCase cases[] = {
        {"sameTable", "PRAGMA user_version = 2", 7},
        {"otherTable", "DROP TABLE prefs; CREATE TABLE settings (k, v); PRAGMA user_version = 9", -1},
        {"moreColumns", "ALTER TABLE prefs ADD COLUMN scope TEXT; PRAGMA user_version = 3", 7},
    };
    for (const NewerCase& c : cases) {
        // The cases share one path, so the whole folder goes, not just the database. Anything left
        // beside it by the previous case could otherwise influence this one.
        fs::remove_all(fs::path(path).parent_path());
        Log::clear();
        PrefsStore::open(path)->setInt("level", 7);
        rawSql(path, c.sql);
        // Taken after the SQL, so it is the newer version's file, byte for byte, that must survive
        // both runs.
        const std::string before = readFile(path);
        for (int run = 0; run < 2; ++run) {
            auto store = PrefsStore::open(path);
            EXPECT_TRUE(store->readOnly()) << c.name;
            EXPECT_FALSE(store->persistent()) << c.name;
            // On the second run this also shows that the 9 and the deleteAll of the first run
            // never reached the file.
            EXPECT_EQ(store->getInt("level", -1), c.level) << c.name;
            store->setInt("level", 9);  // kept for this run only
            store->deleteAll();
            store->flush();
        }
        EXPECT_EQ(readFile(path), before) << c.name << ": the file was written";
        EXPECT_FALSE(fs::exists(path + ".damaged-1")) << c.name;
        // Two runs give two notices: each open says it once, and neither setting, deleting nor
        // flushing adds another.
        EXPECT_EQ(Log::count("was saved by a newer version of the game"), 2u) << c.name;
        EXPECT_TRUE(Log::contains("using it read-only: nothing is saved this run")) << c.name;
    }
}

// Here the damage appears after a successful open, so it can only be noticed when a write fails.
// The flush must then move the file aside and write everything held in memory to a new one, not
// just the changed key.
TEST_F(PrefsFileTest, AFileDamagedWhileOpenIsMovedAsideAndEverythingSavedAfresh) {
    auto store = PrefsStore::open(path);
    store->setInt("level", 3);
    store->setString("name", "Ann");
    store->flush();
    pointTheIndexAtTheTable(path);  // damaged behind the running game's back
    store->setInt("level", 4);
    // Only the level has changed since the last flush, but the new file starts empty, so the name
    // has to be written again too.
    store->flush();
    EXPECT_TRUE(Log::contains("turned out damaged while saving; moved it to " + path + ".damaged-1"));
    // The recovery must finish within that one flush instead of being put off to a later one.
    EXPECT_FALSE(Log::contains("will retry"));
    // Closes the store first, so that what is read next comes from the file and not from its
    // memory.
    store.reset();
    auto reopened = PrefsStore::open(path);
    EXPECT_TRUE(reopened->persistent());
    EXPECT_EQ(reopened->getInt("level"), 4);
    EXPECT_EQ(reopened->getString("name"), "Ann") << "values not changed since the last flush are kept too";
    EXPECT_TRUE(fs::exists(path + ".damaged-1"));
}

}  // namespace
