// Watches what an X server shows of the largest mapped top-level window, as a series of
// screenshots, and says when each new picture appeared. The benchmark starts it before the
// program under test and stops it with SIGTERM; it then compares every picture with the last one.
//
//   frames <out.tsv> [--period MS] [--save DIR] [--bg R,G,B]
//
// One line per distinct picture:  seconds (CLOCK_MONOTONIC)  x y w h  same  bg  light
//   same   share of the pixels equal (within 8 per channel) to the last picture's
//   bg     share of the pixels in the page's background colour (within 6 per channel)
//   light  share of the pixels with every channel at 200 or more (a white or light-grey frame)
// With --save every picture is written as DIR/NNN.ppm: the screenshot series. Standard output
// gets the time of each new picture as it is seen, and the share of its pixels in the colour of
// its first pixel (near 1: a window of one colour, nothing drawn in it yet).
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

std::atomic<bool> stop{false};

struct Picture {
    double at;
    int x, y, w, h;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row after row
};

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The top-level window to watch: the largest mapped one. Without a window manager the program's
// window is a direct child of the root.
bool findWindow(Display* dpy, Window root, XWindowAttributes& best) {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &r, &parent, &children, &count)) return false;
    long bestArea = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput) continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (a.width >= 200 && a.height >= 200 && area > bestArea) {
            bestArea = area;
            best = a;
        }
    }
    if (children) XFree(children);
    return bestArea > 0;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

void savePpm(const std::string& path, const Picture& p) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", p.w, p.h);
    std::vector<unsigned char> row(static_cast<std::size_t>(p.w) * 3);
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t v = p.pixels[static_cast<std::size_t>(y) * p.w + x];
            row[x * 3] = (v >> 16) & 0xff;
            row[x * 3 + 1] = (v >> 8) & 0xff;
            row[x * 3 + 2] = v & 0xff;
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out.tsv> [--period MS] [--save DIR] [--bg R,G,B]\n", argv[0]);
        return 2;
    }
    std::string out = argv[1], saveDir;
    int periodMs = 8;
    std::uint32_t bg = 0x0b0c0f;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--period")) periodMs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--save")) saveDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--bg")) {
            int r = 0, g = 0, b = 0;
            std::sscanf(argv[i + 1], "%d,%d,%d", &r, &g, &b);
            bg = (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
        }
    }
    std::signal(SIGTERM, [](int) { stop = true; });
    std::signal(SIGINT, [](int) { stop = true; });

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || !XShmQueryExtension(dpy)) {
        std::fprintf(stderr, "frames: no display with the shared-memory extension\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const int sw = DisplayWidth(dpy, screen), sh = DisplayHeight(dpy, screen);

    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, nullptr,
                                    &shm, sw, sh);
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach

    std::vector<Picture> pictures;
    // Every picture is compared with the last one only at the end; memory stays bounded because
    // a start shows few distinct pictures. A picture seen again (a blinking caret) is not new.
    while (!stop) {
        XWindowAttributes a{};
        if (findWindow(dpy, root, a)) {
            // Clipped to the screen: what a user could see.
            const int x0 = a.x < 0 ? 0 : a.x, y0 = a.y < 0 ? 0 : a.y;
            const int x1 = a.x + a.width > sw ? sw : a.x + a.width, y1 = a.y + a.height > sh ? sh : a.y + a.height;
            if (x1 > x0 && y1 > y0 && XShmGetImage(dpy, root, image, 0, 0, AllPlanes)) {
                const double at = now();
                Picture p{at, x0, y0, x1 - x0, y1 - y0, {}};
                p.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
                for (int y = 0; y < p.h; ++y) {
                    const char* row = image->data + static_cast<std::size_t>(y0 + y) * image->bytes_per_line;
                    for (int x = 0; x < p.w; ++x) {
                        std::uint32_t v = 0;
                        if (image->bits_per_pixel == 32)
                            std::memcpy(&v, row + static_cast<std::size_t>(x0 + x) * 4, 4);
                        else
                            v = static_cast<std::uint32_t>(XGetPixel(image, x0 + x, y0 + y));
                        p.pixels[static_cast<std::size_t>(y) * p.w + x] = v & 0xffffff;
                    }
                }
                const bool fresh = pictures.empty() || pictures.back().w != p.w || pictures.back().h != p.h ||
                                   pictures.back().x != p.x || pictures.back().y != p.y ||
                                   pictures.back().pixels != p.pixels;
                if (fresh && pictures.size() < 400) {
                    // Live, so that the benchmark knows when the screen shows more than one colour
                    // and has settled.
                    std::size_t plain = 0;
                    const std::uint32_t first = p.pixels.front();
                    for (std::uint32_t v : p.pixels) plain += near(v, first, 6) ? 1 : 0;
                    std::printf("%.4f\t%.4f\n", at, static_cast<double>(plain) / static_cast<double>(p.pixels.size()));
                    std::fflush(stdout);
                    pictures.push_back(std::move(p));
                }
            }
        }
        usleep(static_cast<useconds_t>(periodMs) * 1000);
    }

    FILE* f = std::fopen(out.c_str(), "w");
    if (!f) return 1;
    const Picture* last = pictures.empty() ? nullptr : &pictures.back();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        std::size_t same = 0, inBg = 0, light = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                const std::uint32_t v = p.pixels[static_cast<std::size_t>(y) * p.w + x];
                // Compared by screen position: the window may move or grow while it starts.
                const int lx = p.x + x - last->x, ly = p.y + y - last->y;
                if (lx >= 0 && ly >= 0 && lx < last->w && ly < last->h &&
                    near(v, last->pixels[static_cast<std::size_t>(ly) * last->w + lx], 8))
                    ++same;
                if (near(v, bg, 6)) ++inBg;
                if (((v >> 16) & 0xff) >= 200 && ((v >> 8) & 0xff) >= 200 && (v & 0xff) >= 200) ++light;
            }
        }
        const double n = static_cast<double>(p.w) * p.h;
        std::fprintf(f, "%.4f\t%d\t%d\t%d\t%d\t%.4f\t%.4f\t%.4f\n", p.at, p.x, p.y, p.w, p.h, same / n, inBg / n,
                     light / n);
        if (!saveDir.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/%03zu.ppm", i);
            savePpm(saveDir + name, p);
        }
    }
    std::fclose(f);
    XShmDetach(dpy, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(dpy);
    return 0;
}
