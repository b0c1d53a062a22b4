// The i3 IPC framing: messages come out whole however the stream is cut, and a peer that does not
// speak the protocol, or announces a payload beyond the bound, breaks the stream at once.
#include <gtest/gtest.h>

#include <string>

#include "backends/ipc/I3Ipc.h"

namespace mascot {
namespace {

TEST(I3IpcTest, MessagesComeOutWholeWhateverTheChunks) {
    // Each encoded message is the 6-byte magic, then a 4-byte payload length and a 4-byte type,
    // then the payload.
    const std::string stream = i3ipc::Encode(i3ipc::kGetTree, "") +
                               i3ipc::Encode(i3ipc::kEventWindow, R"({"change":"focus"})") +
                               i3ipc::Encode(i3ipc::kSubscribe, R"(["window"])");
    ASSERT_EQ(stream.substr(0, 6), "i3-ipc");
    // 14 is the header size, so chunks of 14 and 15 cut each stream at and just past a header
    // boundary; chunks of 1 and 5 split the magic itself.
    for (size_t chunk : {size_t{1}, size_t{5}, size_t{14}, size_t{15}, stream.size()}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        // 1024 is the largest payload the decoder accepts, as the error text below shows.
        i3ipc::Decoder decoder(1024);
        std::vector<i3ipc::Message> out;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            decoder.Feed(std::string_view(stream).substr(at, chunk));
            // Drains after every Feed, because one chunk can complete several messages.
            while (auto message = decoder.Next())
                out.push_back(*message);
        }
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].type, i3ipc::kGetTree);
        EXPECT_EQ(out[0].payload, "");
        EXPECT_EQ(out[1].type, i3ipc::kEventWindow);
        EXPECT_EQ(out[1].payload, R"({"change":"focus"})");
        EXPECT_EQ(out[2].payload, R"(["window"])");
        // Pending counts the bytes held but not yet handed out as a message.
        EXPECT_EQ(decoder.Pending(), 0u);
        EXPECT_EQ(decoder.Error(), "");
    }
}

TEST(I3IpcTest, ABrokenStreamStaysBroken) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    std::string huge = i3ipc::Encode(i3ipc::kGetTree, "");
    // Bytes 6 to 9 are the length field, which the decoder reads as 2147483647, as the expected
    // error shows.
    huge[6] = '\xFF';
    huge[7] = '\xFF';
    huge[8] = '\xFF';
    huge[9] = '\x7F';
    const Case cases[] = {
        {"no magic", "HTTP/1.1 200 OK\r\n\r\n", "a message without the i3-ipc magic"},
        // Refused at its header, before a byte of the announced 2 GiB arrives.
        {"payload beyond the bound", huge, "a message of 2147483647 bytes, more than the 1024 allowed"},
        {"good then garbage", i3ipc::Encode(1, "[]") + "i3-ipx" + std::string(8, '\0'),
         "a message without the i3-ipc magic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        i3ipc::Decoder decoder(1024);
        decoder.Feed(c.bytes);
        while (decoder.Next()) {
        }
        EXPECT_EQ(decoder.Error(), c.error);
        // The error is sticky: even a well-formed message after it is refused.
        decoder.Feed(i3ipc::Encode(1, "[]"));
        EXPECT_FALSE(decoder.Next()) << "a message after the break was handed out";
    }
}

TEST(I3IpcTest, AMessageCutShortWaitsAndHoldsOnlyItsBytes) {
    const std::string message = i3ipc::Encode(i3ipc::kGetTree, std::string(100, 'x'));
    i3ipc::Decoder decoder(1024);
    // Half of a 114-byte message: the 14-byte header plus the first 36 of its 100 payload bytes.
    decoder.Feed(std::string_view(message).substr(0, 50));
    EXPECT_FALSE(decoder.Next());
    // The decoder holds the 50 bytes it was given and no more, although the header has already
    // announced the full length.
    EXPECT_EQ(decoder.Pending(), 50u);
    decoder.Feed(std::string_view(message).substr(50));
    ASSERT_TRUE(decoder.Next());
    EXPECT_EQ(decoder.Pending(), 0u);
}

}  // namespace
}  // namespace mascot
