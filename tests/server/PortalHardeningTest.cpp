// The server as an attacker tries it: bodies past their limit however they
// are framed, malformed HTTP, slow clients, uploads that would hold the store,
// bytes that are not text, writers at once, and a kill in the middle of writes.

#include "PortalFixture.h"
#include "RawConnection.h"

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace tolva::testing {
namespace {

using namespace std::chrono_literals;

// Before each test, registers alice and bob, both with the password pw. Tests upload or import as
// alice and check afterwards that her top level is still empty. The probe in answers() writes only
// to bob's tree, so those checks are not disturbed by it.
class PortalHardening : public PortalTest {
protected:
    // The registrations come after the base fixture's set-up, so they go to the portal that the
    // base set-up prepared.
    void SetUp() override {
        PortalTest::SetUp();
        get("/servlet/my?e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=");
        get("/servlet/my?e=reg&f=r&uid=bob&wpassw=pw&rpassw=&email=");
    }

    // A client of its own, for a request sent from another thread.
    httplib::Client client() {
        // Each thread that sends requests gets a client of its own instead of sharing the
        // fixture's one. The 60-second read timeout lets slow uploads, such as the 690,000-tag
        // file, run to their reply.
        httplib::Client other("127.0.0.1", m_portal->port());
        other.set_read_timeout(60);
        return other;
    }

    // Whether the server still answers, and keeps what it was told.
    bool answers() {
        // Each call inserts a new link into bob's top level and succeeds only on an "OK" reply. It
        // therefore proves that the server both replies and still takes writes. Calling it many
        // times grows bob's tree, never alice's.
        return get("/servlet/my?e=urlu&f=i&uid=bob&d=Still&url=http://still.example/&t=N").starts_with("OK");
    }
};

// Frames data as one HTTP chunk: the size in hex, CRLF, the data, CRLF. For example, 64 KB gives
// "10000\r\n" followed by 65,536 bytes and "\r\n". 100 KB gives the size line "19000\r\n".
std::string chunk(std::string_view data) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + std::string(data) + "\r\n";
}

// The upload declares no length, so only the server's own count can stop it. The loop ends when
// 400 MB have gone out or when a send fails because the server stopped reading or closed.
TEST_F(PortalHardening, HugeChunkedBodyIsRefusedAtTheLimitWhileOthersWrite) {
    RawConnection upload(m_portal->port());
    ASSERT_TRUE(upload.connected());
    ASSERT_TRUE(
        upload.send("POST /servlet/fav/alice HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookieOf("alice") +
                    "\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // 400 MB in 64 KB chunks, until the server stops taking them.
    const std::string piece = chunk(std::string(64 << 10, 'x'));
    // 400 << 20 is 419,430,400 bytes, or 6,400 pieces of 64 KB. The check on the next lines needs
    // sending to fail before a quarter of that, 100 MB.
    const std::size_t total = 400u << 20;
    std::size_t sent = 0;
    while (sent < total && upload.send(piece))
        sent += 64 << 10;
    // The server may close without a reply. An empty reply is accepted, and the 413 status is
    // required only when some reply arrived.
    std::string reply = upload.receive(2s);

    EXPECT_LT(sent, total / 4) << "the server read on far past its limit";
    EXPECT_NE(statusOf(reply), 200) << reply.substr(0, 200);
    if (!reply.empty()) {
        EXPECT_EQ(statusOf(reply), 413) << reply.substr(0, 200);
    }
    // The limit is 100 * 1024 KB, so the refused body must not have been held in memory anywhere
    // near its sent size.
    EXPECT_LT(m_portal->peakMemoryKb(), 100 * 1024);
    EXPECT_TRUE(answers());
    // Nothing of the refused upload may have been imported into alice's tree.
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y"), "ERno entries found");
}

// Each case has no Content-Length, so the server must count the body as it arrives: chunked in any
// letter case, chunked on an unknown path, or read until the connection closes. Every case carries
// 100 KB, and each must draw 413 and a closed connection.
TEST_F(PortalHardening, BodiesWithoutADeclaredLengthStopAtTheirLimit) {
    struct Case {
        const char* what;
        std::string head;
        std::string body;
    };
    const std::string form(100 << 10, 'e');
    const Case cases[] = {
        {"chunked form", "POST /servlet/my HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", chunk(form)},
        {"chunked, odd case", "POST /servlet/my HTTP/1.1\r\nTransfer-Encoding: ChUnKeD\r\n\r\n", chunk(form)},
        {"chunked elsewhere", "POST /nowhere HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", chunk(form)},
        {"until the end", "POST /z1000/notify HTTP/1.1\r\nConnection: close\r\n\r\n", form},
    };
    for (const Case& c : cases) {
        // Each case needs a new connection, because the server is expected to close the previous
        // one after refusing it.
        RawConnection raw(m_portal->port());
        ASSERT_TRUE(raw.connected());
        raw.send(c.head);
        raw.send(c.body);
        std::string reply = raw.receive(2s);
        EXPECT_EQ(statusOf(reply), 413) << c.what << ": " << reply.substr(0, 120);
        EXPECT_TRUE(raw.closedByServer()) << c.what;
    }
    // A declared length past the limit is read to its end and refused; the connection goes on.
    EXPECT_EQ(post("/servlet/my", "e=log&f=l&uid=alice&wpassw=" + form), "HTTP 413");
    EXPECT_TRUE(answers());
}

TEST_F(PortalHardening, MalformedRequestsAreRefusedAndTheServerGoesOn) {
    struct Case {
        const char* what;
        std::string request;
    };
    const Case cases[] = {
        {"no request line", "\r\n\r\n"},
        {"garbage", "\x01\x02\x03 nonsense\r\n\r\n"},
        {"bad version", "GET / HTTP/9\r\n\r\n"},
        {"length not a number", "POST /servlet/my HTTP/1.1\r\nContent-Length: ten\r\n\r\n"},
        {"negative length", "POST /servlet/my HTTP/1.1\r\nContent-Length: -5\r\n\r\n"},
        {"length given twice",
         "POST /servlet/my HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\nabc"},
        {"length and chunks",
         "POST /servlet/my HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"unknown coding", "POST /servlet/my HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"},
        {"compressed body",
         "POST /servlet/my HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd"},
        {"GET with a body",
         "GET /z1000/update HTTP/1.1\r\nContent-Length: 40\r\n\r\nGET /z1000/smuggled HTTP/1.1\r\n\r\n"},
        {"PUT",
         "PUT /servlet/my HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk(std::string(100000, 'p'))},
        {"PRI",
         "PRI /servlet/my HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk(std::string(100000, 'p'))},
        {"broken chunk", "POST /servlet/my HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n"},
        {"declared far too long", "POST /servlet/my HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n"},
        {"multipart", "POST /servlet/my HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                      "Content-Length: 8\r\n\r\n--b--\r\n\r\n"},
        {"address too long", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        RawConnection raw(m_portal->port());
        ASSERT_TRUE(raw.connected());
        raw.send(c.request);
        std::string reply = raw.receive(2s);
        int status = statusOf(reply);
        EXPECT_TRUE(status >= 400 && status < 600) << c.what << ": " << reply.substr(0, 120);
        EXPECT_EQ(reply.find("smuggled"), std::string::npos) << c.what;
    }
    // If the hidden request had been parsed as a request of its own, its path would appear in the
    // portal's request log.
    EXPECT_EQ(readText(logPath()).find("smuggled"), std::string::npos);
    EXPECT_TRUE(answers());
}

// The 16 connections stay open for the whole test, held by the vector. Even-numbered ones start a
// request line and never finish it; odd-numbered ones send nothing. In each of 20 rounds, every
// even connection gets one more byte, and a full request from the fixture must still succeed.
TEST_F(PortalHardening, SlowAndIdleClientsDoNotHoldOthersUp) {
    // Connections that send a request a byte at a time, or nothing at all.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_portal->port()));
        ASSERT_TRUE(slow.back()->connected());
        if (i % 2 == 0)
            slow.back()->send("GET /z1000/upd");
    }
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 16; k += 2)
            slow[static_cast<std::size_t>(k)]->send("a");
        EXPECT_TRUE(answers()) << "request " << i;
    }
}

// 690,000 "<A>" tags make 2,070,000 bytes, well past the 100,000-tag refusal that the reply must
// name. While the upload runs on its own thread, this thread keeps writing as bob. It stops when
// the upload has returned or after 100 writes.
TEST_F(PortalHardening, HostileBookmarkFileIsRefusedWithoutHoldingTheStore) {
    // 690,000 tags without an address: once, each one held the write lock for long.
    std::string hostile;
    for (int i = 0; i < 690000; ++i)
        hostile += "<A>";
    // The upload thread sets this flag and the loop reads it, so it must be atomic.
    std::atomic<bool> uploaded{false};
    auto upload = std::async(std::launch::async, [&] {
        httplib::Client other = client();
        auto res = other.Post("/servlet/fav/alice", {{"Cookie", cookieOf("alice")}}, hostile, "text/html");
        uploaded = true;
        // "no reply" stands in the comparison below when the request failed, so the failure shows
        // a readable value.
        return res ? res->body : std::string("no reply");
    });
    // Another user writes all the while; each write waits at most the store's
    // lock timeout before it would fail.
    int writes = 0;
    int failures = 0;
    // do-while guarantees at least one probe write even if the upload returned at once.
    do {
        if (!answers())
            ++failures;
        ++writes;
    } while (!uploaded && writes < 100);
    EXPECT_EQ(failures, 0) << "of " << writes << " writes";
    // get() also waits for the upload thread. That wait keeps hostile and uploaded, both captured
    // by reference, alive for as long as the thread uses them.
    EXPECT_EQ(upload.get(), "ERThe bookmark file has more than 100000 tags");
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y"), "ERno entries found");
}

// In order, the list holds: a NUL byte, a NUL between letters, a lone 0xFF, a lead byte with a
// non-continuation byte, an overlong two-byte form, a UTF-16 surrogate, a code point above
// U+10FFFF, and a three-byte sequence cut short. Each goes into four operations: category name,
// link address, buddy description and registration email. Every one must be refused with the same
// message.
TEST_F(PortalHardening, NulAndInvalidUtf8AreRefusedAtTheEdge) {
    const std::string bad[] = {"%00",    "a%00b",     "%FF",          "%C3%28",
                               "%C0%AF", "%ED%A0%80", "%F4%90%80%80", "%E2%82"};
    for (const std::string& bytes : bad) {
        for (const std::string& request : {
                 "/servlet/my?e=catu&f=i&uid=alice&t=N&d=" + bytes,
                 "/servlet/my?e=urlu&f=i&uid=alice&t=N&d=Name&url=http://x.example/" + bytes,
                 "/servlet/my?e=bud&f=a&uid=alice&des=X&bud=" + bytes,
                 "/servlet/my?e=reg&f=r&uid=carol&wpassw=pw&rpassw=&email=" + bytes,
             })
            EXPECT_EQ(get(request), "ERThe request holds bytes that are not UTF-8 text") << request;
    }
    // None of the 32 refused requests may have stored anything for alice.
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y"), "ERno entries found");

    // Text in any script is taken and given back as it came.
    EXPECT_TRUE(
        get("/servlet/my?e=catu&f=i&uid=alice&t=N&d=Caf%C3%A9%20%E4%B8%AD%F0%9F%98%80").starts_with("OK"));
    // The new category is entry 1 and lists as four lines: id, name, flag and an empty line. Its
    // two-, three- and four-byte sequences come back byte for byte.
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y"),
              "OK\n1\nCaf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80\nN\n\n");

    // Pages and bookmark files show what they can and replace the rest.
    std::string page = get("/servlet/search0?q=a%FFb%00c");
    // The literal is split because a C++ hex escape takes every hex digit after it. "\xBDbc" would
    // read as one escape rather than 0xBD followed by "bc". The expected text shows 0xFF replaced
    // by U+FFFD and the NUL dropped.
    EXPECT_NE(page.find("a\xEF\xBF\xBD"
                        "bc"),
              std::string::npos);
    std::string file = "<DL><DT><A HREF=\"http://u.example/\">x\xFF";
    // The NUL is appended on its own, because a string built from a literal stops at the first
    // NUL.
    file += '\0';
    file += "y</A></DL>";
    EXPECT_EQ(post("/servlet/fav/alice", file, "text/html"), "OK\n1\n");
    // The imported link becomes entry 2, after the category. Its name has the same repairs as the
    // search page: 0xFF becomes EF BF BD and the NUL is gone.
    EXPECT_EQ(
        get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y"),
        "OK\n1\nCaf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80\nN\n\n2\nx\xEF\xBF\xBDy\nhttp://u.example/\nN\n");
}

// Eight accounts each insert 40 links from their own thread at once. Every insert must answer
// "OK". Each listing must then hold one "OK" line plus four lines per link, which is 161 newlines.
TEST_F(PortalHardening, ConcurrentWritersAllLand) {
    constexpr int kWriters = 8;
    constexpr int kEach = 40;
    for (int w = 0; w < kWriters; ++w)
        get("/servlet/my?e=reg&f=r&uid=w" + std::to_string(w) + "&wpassw=pw&rpassw=&email=");
    std::vector<std::future<int>> writers;
    for (int w = 0; w < kWriters; ++w) {
        std::string uid = "w" + std::to_string(w);
        std::string cookie = cookieOf(uid);
        // uid and cookie are captured by value because the loop's copies end with each iteration.
        // The cookie is computed on this thread before the thread starts.
        writers.push_back(std::async(std::launch::async, [this, uid, cookie] {
            httplib::Client other = client();
            int ok = 0;
            for (int i = 0; i < kEach; ++i) {
                auto res = other.Get("/servlet/my?e=urlu&f=i&uid=" + uid + "&t=N&d=L" + std::to_string(i) +
                                         "&url=http://" + uid + ".example/" + std::to_string(i),
                                     {{"Cookie", cookie}});
                ok += res && res->body.starts_with("OK");
            }
            return ok;
        }));
    }
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(writers[static_cast<std::size_t>(w)].get(), kEach);
        std::string listing = get("/servlet/my?e=urlu&f=f&uid=w" + std::to_string(w) + "&cat=0&wri=Y");
        EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1 + 4 * kEach);
    }
}

// One import is 100 links, or 400 listing lines. The importer repeats the import until it is told
// to stop, reaches 500 imports, or gets no reply once the server is gone.
TEST_F(PortalHardening, KillDuringWritesLeavesEveryImportWholeOrAbsent) {
    std::string file = "<DL>";
    for (int i = 0; i < 100; ++i)
        file += "<DT><A HREF=\"http://k.example/" + std::to_string(i) + "\">K" + std::to_string(i) + "</A>";
    file += "</DL>";
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    auto importer = std::async(std::launch::async, [&] {
        httplib::Client other = client();
        while (!stop && done < 500) {
            auto res = other.Post("/servlet/fav/alice", {{"Cookie", cookieOf("alice")}}, file, "text/html");
            if (!res)
                break;
            ++done;
        }
        return done.load();
    });
    // Let an import land (a slow build takes longer than 50 ms for one), then
    // kill the server in the middle of the next ones.
    for (int i = 0; i < 1000 && done == 0; ++i)
        std::this_thread::sleep_for(10ms);
    // The outer loop waits up to 10 s for the first import. The 50 ms that follow place the kill
    // during a later one.
    std::this_thread::sleep_for(50ms);
    m_portal->kill9();
    stop = true;
    // At least one import must have completed, or the check below would pass on an empty tree.
    EXPECT_GT(importer.get(), 0);

    start();
    get("/servlet/my?e=log&f=l&uid=alice&wpassw=pw");
    // The listing is read after signing alice in again on the restarted server.
    std::string listing = get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y");
    ASSERT_TRUE(listing.starts_with("OK\n")) << listing.substr(0, 100);
    // The leading "OK" line is not counted.
    long lines = std::count(listing.begin(), listing.end(), '\n') - 1;
    // The count must be a whole number of imports. For example, three whole imports give 1,200
    // lines and pass. A fourth cut off after 37 links would give 1,348 lines and fail.
    EXPECT_EQ(lines % (4 * 100), 0) << "an import was cut in half: " << lines / 4 << " links";
    EXPECT_TRUE(answers());
}

} // namespace
} // namespace tolva::testing
