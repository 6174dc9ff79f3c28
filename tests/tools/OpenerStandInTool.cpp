// qor_opener_stand_in URL...: stands in for the desktop's URL opener ("xdg-open") in the
// end-to-end runs. Writes the signal state it was started with (the SigBlk and SigIgn lines
// of /proc/self/status, before anything can change them) to opener-signals.txt and appends
// its arguments as one line to opened.txt, both in the folder $QOR_TEST_OPENER_RECORD. A
// shell script cannot do this: the shell changes its own signal state first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const char* folder = std::getenv("QOR_TEST_OPENER_RECORD");
    if (!folder)
        return 2;
    std::string state;
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0)
                state += line + "\n";
    }
    std::ofstream(std::string(folder) + "/opener-signals.txt", std::ios::trunc) << state;
    std::ofstream urls(std::string(folder) + "/opened.txt", std::ios::app);
    for (int i = 1; i < argc; ++i)
        urls << (i > 1 ? " " : "") << argv[i];
    urls << "\n";
    return 0;
}
