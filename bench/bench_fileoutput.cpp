// Throughput of the file output stream with and without a line layout.
#include "st_fileoutput.h"

#include <chrono>
#include <cstdio>
#include <string>

int main() {
    std::string text;
    for (int i = 0; text.size() < (64u << 20); ++i)
        text += "#" + std::to_string(i) + "=CARTESIAN_POINT('',(0.1234567890123,1.5E-07,-3.));\n"
                "#" + std::to_string(i) + "=PRODUCT('a name with blanks','',(#12));\n";
    struct Run {
        const char* name;
        int length, increment;
    } runs[] = {{"no layout", -1, 1}, {"increment 2", -1, 2}, {"length 72", 72, 1}, {"length 20, increment 2", 20, 2}};
    for (const Run& r : runs) {
        St_OutputFileState layout;
        layout.configure(r.length, r.increment, 1);
        std::FILE* f = std::fopen("/dev/null", "w");
        if (!f) return 1;
        const auto t0 = std::chrono::steady_clock::now();
        {
            St_FileOutputStream out(f, layout);
            TARVPacketOutputStream packets(out);
            packets.write(text.data(), text.size());
            packets.flush();
            if (out.failed()) std::printf("write failed\n");
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fclose(f);
        std::printf("%-24s %8.1f MB/s\n", r.name, static_cast<double>(text.size()) / s / 1e6);
    }
    return 0;
}
