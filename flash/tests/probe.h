// What ffprobe said of a fixture (NAME.probe, written by make_fixtures.py): the tests' expectations.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace flashtest {

struct Probe {
    double duration = 0;
    int width = 0, height = 0;
    std::vector<std::string> video, audio;  // "ms key size", "ms size"
    int frames = 0;
    double rate = 0;

    // Seconds between the first two pictures.
    double PictureInterval() const { return video.size() < 2 ? 0 : (PictureMs(1) - PictureMs(0)) / 1000.0; }

private:
    double PictureMs(size_t i) const { return std::stod(video[i]); }
};

inline Probe ReadProbe(const std::string& path) {
    Probe p;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (kind == "duration") p.duration = std::stod(rest);
        else if (kind == "size") std::istringstream(rest) >> p.width >> p.height;
        else if (kind == "v") p.video.push_back(rest);
        else if (kind == "a") p.audio.push_back(rest);
        else if (kind == "frames") p.frames = std::stoi(rest);
        else if (kind == "rate") p.rate = std::stod(rest);
    }
    return p;
}

}  // namespace flashtest
