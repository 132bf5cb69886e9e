// Line speeds the terminal layer has no constant for go through the kernel's
// second termios form, whose header cannot share a file with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>

extern "C" int ioctl(int fd, unsigned long request, ...);

bool Ozel_Hiz_Ayarla(int fd, int baud, int& error)
{
    struct termios2 t
    {
    };
    if (ioctl(fd, TCGETS2, &t) != 0) {
        error = errno;
        return false;
    }
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_ispeed = speed_t(baud);
    t.c_ospeed = speed_t(baud);
    if (ioctl(fd, TCSETS2, &t) != 0) {
        error = errno;
        return false;
    }
    return true;
}

int Hat_Hizi(int fd)
{
    struct termios2 t
    {
    };
    if (ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    return int(t.c_ospeed);
}
