// --export: a short show encoded to a video file and read back with the FFmpeg
// libraries: frame count and rate, the colour change on its frame (by an
// event and by a sync track), the sound's length, and the failures that must
// leave no file behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "tests/e2e/show_run.h"

namespace fs = std::filesystem;

namespace {

// Red from the start, blue from 1.0 s (frame 70), finish at 1.5 s after that
// (frame 175), so the show has 177 frames.
const char kShow[] =
    "[EFFECTS]\r\n1 ScreenClearer\r\n"
    "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 16711680\r\n"
    "[EVENT]\r\nTIME\r\n1.0\r\n4 1 Color: 255\r\n"
    "[EVENT]\r\nTIME\r\n1.5\r\n99\r\n";

struct VideoFacts {
    int64_t frames = 0;
    AVRational rate = {0, 1};
    int width = 0, height = 0;
    double audioSeconds = 0;
    std::vector<uint8_t> centreLuma;  // Y of the centre pixel, per frame
    std::vector<uint8_t> centreV;     // V (red difference) of the centre pixel
};

VideoFacts ReadBack(const std::string& path) {
    VideoFacts facts;
    AVFormatContext* format = nullptr;
    EXPECT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0) << path;
    if (!format) return facts;
    avformat_find_stream_info(format, nullptr);
    int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    EXPECT_GE(video, 0);
    EXPECT_GE(audio, 0);
    AVStream* stream = format->streams[video];
    facts.rate = stream->avg_frame_rate;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    EXPECT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
    facts.width = decoder->width;
    facts.height = decoder->height;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t audioEnd = 0;
    auto drain = [&]() {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            facts.frames++;
            int x = frame->width / 2, y = frame->height / 2;
            facts.centreLuma.push_back(frame->data[0][y * frame->linesize[0] + x]);
            facts.centreV.push_back(frame->data[2][(y / 2) * frame->linesize[2] + x / 2]);
        }
    };
    while (av_read_frame(format, packet) == 0) {
        if (packet->stream_index == video) {
            avcodec_send_packet(decoder, packet);
            drain();
        } else if (packet->stream_index == audio) {
            audioEnd = std::max(audioEnd, packet->pts + packet->duration);
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    AVStream* sound = format->streams[audio];
    facts.audioSeconds = (double)audioEnd * av_q2d(sound->time_base);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return facts;
}

TEST(Export, FramesRateColourAndSoundComeOutAsTheShowRuns) {
    ShowRun run;
    run.PackShow(kShow);
    for (const char* name : {"show.mp4", "show.webm"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run.RunPlain(std::string("--export ") + name + " --scale 1"), 0) << run.errors;
        EXPECT_TRUE(run.errors.empty()) << run.errors;  // not a terminal: no progress
        fs::path file = run.Folder() / name;
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_FALSE(fs::exists(file.string() + ".part"));

        VideoFacts facts = ReadBack(file.string());
        EXPECT_EQ(facts.frames, 177);
        EXPECT_EQ(facts.rate.num, 70 * facts.rate.den);
        EXPECT_EQ(facts.width, 320);
        EXPECT_EQ(facts.height, 240);
        // Red has a high V and blue a low one; the change is at frame 70.
        ASSERT_EQ(facts.centreV.size(), 177u);
        EXPECT_GT(facts.centreV[69], 200);
        EXPECT_LT(facts.centreV[70], 140);
        EXPECT_NEAR(facts.audioSeconds, 177.0 / 70.0, 1.0 / 70.0 + 0.03);  // + the encoder's padding
    }
}

// A followed track in the video: the background steps from red to blue by a
// track key at 1.0 s, in frame 70 as the headless run has it.
TEST(Export, ATrackKeyChangesTheVideoInItsFrame) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n"
        "[EVENT]\r\nTIME\r\n@0\r\n1 1\r\n"
        "[EVENT]\r\nTIME\r\n@1.5\r\n99\r\n"
        "[TRACKS]\r\nsky @0 #FF0000\r\nsky @1 #0000FF\r\nFOLLOW 1 Color sky\r\n");
    ASSERT_EQ(run.RunPlain("--export show.mkv --scale 1"), 0) << run.errors;
    VideoFacts facts = ReadBack((run.Folder() / "show.mkv").string());
    ASSERT_GE(facts.centreV.size(), 71u);
    EXPECT_GT(facts.centreV[69], 200);
    EXPECT_LT(facts.centreV[70], 140);
}

TEST(Export, ScaleMultipliesTheSize) {
    ShowRun run;
    run.PackShow(kShow);
    ASSERT_EQ(run.RunPlain("--export show.mkv --frames 10"), 0) << run.errors;
    VideoFacts facts = ReadBack((run.Folder() / "show.mkv").string());
    EXPECT_EQ(facts.width, 1280);  // the default scale, 4
    EXPECT_EQ(facts.height, 960);
    EXPECT_EQ(facts.frames, 10);
}

// The top-level box types of an .mp4, in file order.
std::vector<std::string> TopLevelBoxes(const fs::path& path) {
    std::vector<std::string> boxes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return boxes;
    uint8_t head[16];
    while (fread(head, 1, 8, file) == 8) {
        uint64_t size = (uint64_t)head[0] << 24 | head[1] << 16 | head[2] << 8 | head[3];
        boxes.emplace_back((const char*)head + 4, 4);
        if (size == 1) {
            if (fread(head + 8, 1, 8, file) != 8) break;
            size = 0;
            for (int i = 8; i < 16; i++) size = size << 8 | head[i];
            size -= 8;
        }
        if (size < 8 || fseek(file, (long)(size - 8), SEEK_CUR) != 0) break;
    }
    fclose(file);
    return boxes;
}

// The video-site form: 60 frames a second, video frame k showing show frame
// floor(k * 70 / 60), the sound as long as the show, the index up front.
TEST(Export, FpsPicksTheShowFrameDueAndMp4StartsWithItsIndex) {
    ShowRun run;
    run.PackShow(kShow);
    ASSERT_EQ(run.RunPlain("--export show.mp4 --scale 1 --fps 60"), 0) << run.errors;
    fs::path file = run.Folder() / "show.mp4";
    VideoFacts facts = ReadBack(file.string());
    EXPECT_EQ(facts.rate.num, 60 * facts.rate.den);
    EXPECT_EQ(facts.frames, 152);  // k * 70 / 60 < 177
    ASSERT_EQ(facts.centreV.size(), 152u);
    EXPECT_GT(facts.centreV[59], 200);  // show frame 68
    EXPECT_LT(facts.centreV[60], 140);  // show frame 70
    EXPECT_NEAR(facts.audioSeconds, 177.0 / 70.0, 1.0 / 70.0 + 0.03);

    std::vector<std::string> boxes = TopLevelBoxes(file);
    auto at = [&](const char* type) { return std::find(boxes.begin(), boxes.end(), type) - boxes.begin(); };
    ASSERT_LT(at("moov"), (long)boxes.size());
    ASSERT_LT(at("mdat"), (long)boxes.size());
    EXPECT_LT(at("moov"), at("mdat"));
}

TEST(Export, FailuresLeaveNoFileBehind) {
    ShowRun run;
    run.PackShow(kShow);
    EXPECT_EQ(run.RunPlain("--export show.avi"), 2);
    EXPECT_NE(run.errors.find("--export"), std::string::npos) << run.errors;

    EXPECT_EQ(run.RunPlain("--export no/such/folder/show.mp4 --scale 1"), 1);
    EXPECT_NE(run.errors.find("no/such/folder/show.mp4"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(run.Folder() / "no"));
}

// A write that fails part-way (here the file-size limit) ends the export
// with the fault named and no file, even while the program waits for the
// encoder to make room: it must not hang.
TEST(Export, AWriteFailingPartWayEndsTheExport) {
    ShowRun run;
    run.PackShow("[EFFECTS]\r\n1 Plasma\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n");  // never finishes
    int status = std::system(("cd '" + run.Folder().string() + "' && ulimit -f 200 && trap '' XFSZ && " +
                              "timeout -s KILL 120 '" LUMORA_BINARY_DIR
                              "/lumora' --archive show.bigfile --export big.mp4 --scale 8 2>err.txt")
                                 .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(run.Folder() / "big.mp4"));
    EXPECT_FALSE(fs::exists(run.Folder() / "big.mp4.part"));
}

// Ctrl+C ends an export cleanly: exit code 130 and no file, whole or half.
TEST(Export, AnInterruptedExportLeavesNoFile) {
    ShowRun run;
    run.PackShow("[EFFECTS]\r\n1 Plasma\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n");  // never finishes
    int status = std::system(("cd '" + run.Folder().string() + "' && timeout --preserve-status -s INT 2 '" +
                              LUMORA_BINARY_DIR "/lumora' --archive show.bigfile --export long.mp4 2>err.txt")
                                 .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_FALSE(fs::exists(run.Folder() / "long.mp4"));
    EXPECT_FALSE(fs::exists(run.Folder() / "long.mp4.part"));
}

}  // namespace
