#pragma once

// The reference the link and upload benchmarks hold the program against: a
// lean blocking client doing the same work per request as the program's link
// has to do, in as few steps as such a client can. It builds each frame into
// a buffer it keeps, sums it sixteen bytes at a time, looks at the connection
// without blocking before every write (a close of the peer, or stray bytes
// that would pass for the reply), writes the frame in one call and reads the
// reply whole, checking its length, sum and code. Its frame code is its own.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bench {

// The sum of the bytes modulo 256, as the frames carry it: a byte at a time
// would make the reference slower than the program on an 8 KB block, and it
// is the speed of a fast client that the program has to keep up with.
inline std::uint8_t frameSum(const unsigned char* P, std::size_t N)
{
    std::uint64_t sum = 0;
#if defined(__SSE2__)
    // The sum of absolute differences from zero adds each half's eight bytes
    // into a 64-bit lane, which cannot overflow for any frame.
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = zero;
    for (; N >= 16; N -= 16, P += 16)
        lanes = _mm_add_epi64(
            lanes, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), zero));
    sum = std::uint64_t(_mm_cvtsi128_si64(lanes)) +
          std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#endif
    for (; N > 0; --N)
        sum += *P++;
    return std::uint8_t(sum);
}

class LeanClient
{
public:
    explicit LeanClient(std::uint16_t Port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return;
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(Port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~LeanClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LeanClient(const LeanClient&) = delete;
    LeanClient& operator=(const LeanClient&) = delete;

    bool ok() const { return m_ok; }

    // One request and its reply; true when the device answered with code 0.
    bool roundTrip(std::uint16_t Device, std::uint8_t Code, const void* Data, std::size_t Size)
    {
        if (!m_ok)
            return false;
        const std::size_t length = Size + kEmptyFrame;
        m_out.resize(length);
        unsigned char* p = m_out.data();
        p[0] = 0x05;
        p[1] = 0x13;
        p[2] = std::uint8_t(length >> 24);
        p[3] = std::uint8_t(length >> 16);
        p[4] = std::uint8_t(length >> 8);
        p[5] = std::uint8_t(length);
        p[6] = p[7] = 0;
        p[8] = std::uint8_t(Device >> 8);
        p[9] = std::uint8_t(Device);
        p[10] = Code;
        if (Size > 0)
            std::memcpy(p + 11, Data, Size);
        p[length - 1] = frameSum(p, length - 1);
        if (!connectionClean())
            return false;
        const ssize_t sent = ::send(m_fd, p, length, MSG_NOSIGNAL);
        if (sent != ssize_t(length))
            return false;
        return readReply();
    }

private:
    static constexpr std::size_t kEmptyFrame = 12;
    static constexpr std::size_t kLargestReply = 16 * 1024 * 1024;

    // One call that does not block: the peer's close shows as end of stream,
    // and bytes that nobody asked for are dropped before they can pass for
    // the reply to this request.
    bool connectionClean()
    {
        for (;;) {
            char stray[4096];
            const ssize_t n = ::recv(m_fd, stray, sizeof stray, MSG_DONTWAIT);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    bool readReply()
    {
        m_in.clear();
        std::size_t want = 0;
        unsigned char buf[16384];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            m_in.insert(m_in.end(), buf, buf + n);
            if (want == 0 && m_in.size() >= 6) {
                if (m_in[0] != 0x05 || m_in[1] != 0x13)
                    return false;
                want = (std::size_t(m_in[2]) << 24) | (std::size_t(m_in[3]) << 16) |
                       (std::size_t(m_in[4]) << 8) | std::size_t(m_in[5]);
                if (want < kEmptyFrame || want > kLargestReply)
                    return false;
            }
            if (want != 0 && m_in.size() >= want)
                return m_in.size() == want && frameSum(m_in.data(), want - 1) == m_in[want - 1] &&
                       m_in[10] == 0;
        }
    }

    int m_fd = -1;
    bool m_ok = false;
    std::vector<unsigned char> m_out;
    std::vector<unsigned char> m_in;
};

} // namespace bench
