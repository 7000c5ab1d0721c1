/*
 * Writes the viewer's frames and module sound into an MP4, Matroska or WebM file through FFmpeg.
 * Open picks the container from the name: WebM gets VP9 and Opus, the others H.264 and AAC.
 * AddFrame enlarges each 32-bit frame by a whole factor and converts it to YUV 4:2:0. AddAudio
 * resamples 16-bit stereo into a FIFO that feeds whole encoder frames. Output goes to name plus
 * .part, which Finish renames once both encoders are drained and the trailer is written. Any
 * failure frees everything, deletes the part file and reports through FatalError.
 */
#include "Base/Platform/video-export.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Base/Platform/sound-module.h"
#include "Base/System/utils.h"

namespace {

// The video time base is 1/70, so each AddFrame adds 1/70 s, and a keyframe comes at least every
// 140 frames.
constexpr int kVideoRate = 70;

// The part file that an unfinished export leaves; removed at the process exit
// (also after a fatal error) unless it was renamed.
std::string gPartFile;
// Keeps atexit from being called more than once, however many exports a run opens.
bool gCleanupRegistered = false;

// This is also the atexit handler; clearing the name makes a later call, such as at exit after
// Abort, do nothing.
void RemovePartFile() {
    if (!gPartFile.empty()) remove(gPartFile.c_str());
    gPartFile.clear();
}

bool EndsWith(const std::string& name, const char* ending) {
    size_t n = strlen(ending);
    // Case-insensitive; the name must be longer than the ending, so a bare ".mp4" does not count.
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

bool IsVideoExportName(const std::string& name) {
    return EndsWith(name, ".mp4") || EndsWith(name, ".mkv") || EndsWith(name, ".webm");
}

// Close runs from Fail at any stage of Open, so fields not made yet are still null when it does.
struct VideoExport::Impl {
    std::string name, partName;
    // scale is at least 1 once VideoExport::Open has set it.
    int32_t width = 0, height = 0, scale = 1;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<uint32_t> scaled;  // the frame after nearest-neighbour scaling
    int64_t videoPts = 0;
    int64_t audioPts = 0;  // in samples at the encoder's rate
    // Set only after the header is written; the destructor aborts an export that is still open.
    bool opened = false;

    // FatalError does not return here; a negative code adds FFmpeg's text, and 0 gives only what.
    [[noreturn]] void Fail(const char* what, int code) {
        std::string message = what;
        if (code < 0) message += ": " + ErrorText(code);
        Close();
        RemovePartFile();
        FatalError("Can't export the video %s: %s", name.c_str(), message.c_str());
    }

    // Adds a stream to the container for the encoder; the caller fills in the context before
    // FinishEncoder opens it.
    AVCodecContext* OpenEncoder(const char* encoderName, AVStream** stream) {
        const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
        if (!codec) {
            std::string what = std::string("no ") + encoderName + " encoder";
            Fail(what.c_str(), 0);
        }
        AVCodecContext* context = avcodec_alloc_context3(codec);
        *stream = avformat_new_stream(format, nullptr);
        if (!context || !*stream) Fail("out of memory", 0);
        return context;
    }

    void FinishEncoder(AVCodecContext* context, AVStream* stream, AVDictionary** options) {
        // The flag must be set before avcodec_open2 so that the codec headers go into extradata
        // for the container.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(context, context->codec, options);
        // avcodec_open2 leaves unused options in the dictionary, and it is freed either way.
        av_dict_free(options);
        if (code < 0) Fail("the encoder refused its settings", code);
        code = avcodec_parameters_from_context(stream->codecpar, context);
        if (code < 0) Fail("the encoder's parameters", code);
        // The muxer may still change the stream's time base when the header is written, which is
        // why Encode rescales every packet.
        stream->time_base = context->time_base;
    }

    void OpenVideo(bool vp9) {
        video = OpenEncoder(vp9 ? "libvpx-vp9" : "libx264", &videoStream);
        // For example, width 320, height 240 and scale 3 give a 960x720 video.
        video->width = width * scale;
        video->height = height * scale;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, kVideoRate};
        video->framerate = AVRational{kVideoRate, 1};
        video->gop_size = kVideoRate * 2;
        // 0 lets the encoder choose its own thread count.
        video->thread_count = 0;
        AVDictionary* options = nullptr;
        if (vp9) {
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            av_dict_set(&options, "crf", "30", 0);
            // With bit rate 0, libvpx runs in constant quality and crf alone sets the quality.
            video->bit_rate = 0;
        } else {
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "crf", "18", 0);
        }
        FinishEncoder(video, videoStream, &options);
        videoStream->avg_frame_rate = video->framerate;
        videoStream->r_frame_rate = video->framerate;
        videoFrame = av_frame_alloc();
        if (!videoFrame) Fail("out of memory", 0);
        videoFrame->format = video->pix_fmt;
        videoFrame->width = video->width;
        videoFrame->height = video->height;
        if (av_frame_get_buffer(videoFrame, 0) < 0) Fail("out of memory", 0);
        // The sizes match, so the context only converts the 0x00RRGGBB words, read as bytes B, G,
        // R, 0, to planar YUV 4:2:0.
        sws = sws_getContext(video->width, video->height, AV_PIX_FMT_BGR0, video->width, video->height,
                             AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws) Fail("no colour converter", 0);
        scaled.resize((size_t)video->width * video->height);
    }

    void OpenAudio(bool opus) {
        audio = OpenEncoder(opus ? "libopus" : "aac", &audioStream);
        const AVCodec* codec = audio->codec;
        // Opus runs at 48 kHz only; AAC takes the module's rate as it is.
        audio->sample_rate = opus ? 48000 : kSampleRate;
        // The encoder's first listed sample format is used, or planar float when it lists none.
        audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&audio->ch_layout, &stereo);
        audio->bit_rate = opus ? 128000 : 192000;
        audio->time_base = AVRational{1, audio->sample_rate};
        AVDictionary* options = nullptr;
        FinishEncoder(audio, audioStream, &options);

        // Converts the module's interleaved 16-bit stereo at kSampleRate into the encoder's format
        // and rate; for Opus that means resampling to 48 kHz.
        int code = swr_alloc_set_opts2(&swr, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &stereo,
                                       AV_SAMPLE_FMT_S16, kSampleRate, 0, nullptr);
        if (code < 0 || swr_init(swr) < 0) Fail("no sound resampler", code);
        // 4096 is only a starting size; av_audio_fifo_write grows the FIFO as needed.
        fifo = av_audio_fifo_alloc(audio->sample_fmt, 2, 4096);
        audioFrame = av_frame_alloc();
        if (!fifo || !audioFrame) Fail("out of memory", 0);
    }

    void Open() {
        av_log_set_level(AV_LOG_ERROR);  // errors only: the program reports its own
        bool webm = EndsWith(name, ".webm");
        // Any name not ending in .webm or .mkv gets MP4.
        const char* container = webm ? "webm" : EndsWith(name, ".mkv") ? "matroska" : "mp4";
        int code = avformat_alloc_output_context2(&format, nullptr, container, partName.c_str());
        if (code < 0 || !format) Fail("no container", code);
        OpenVideo(webm);
        OpenAudio(webm);
        // Only a muxer that does not write the file itself needs it opened here.
        if (!(format->oformat->flags & AVFMT_NOFILE)) {
            code = avio_open(&format->pb, partName.c_str(), AVIO_FLAG_WRITE);
            if (code < 0) Fail("can't write the file", code);
        }
        // From here the part file exists on disk, and it is removed at exit unless Finish clears
        // the name.
        gPartFile = partName;
        if (!gCleanupRegistered) {
            atexit(RemovePartFile);
            gCleanupRegistered = true;
        }
        code = avformat_write_header(format, nullptr);
        if (code < 0) Fail("can't write the file's header", code);
        packet = av_packet_alloc();
        if (!packet) Fail("out of memory", 0);
        opened = true;
    }

    // Sends one frame (null: drain) and writes every packet that comes out.
    void Encode(AVCodecContext* context, AVStream* stream, AVFrame* frame) {
        // A null frame puts the encoder into draining, and receive then ends with AVERROR_EOF once
        // it is empty.
        int code = avcodec_send_frame(context, frame);
        if (code < 0) Fail("the encoder failed", code);
        for (;;) {
            code = avcodec_receive_packet(context, packet);
            // EAGAIN means the encoder wants more input and EOF means it is drained; both end this
            // round normally.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            if (code < 0) Fail("the encoder failed", code);
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(format, packet);
            if (code < 0) Fail("can't write the file", code);
        }
    }

    // Encodes whole encoder frames from the FIFO; all of it when flushing.
    void DrainFifo(bool flush) {
        // An encoder that reports a frame size of 0 is fed 1024 samples at a time.
        int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        // Without flush, a remainder shorter than a frame waits for the next AddAudio; with flush,
        // the last partial frame goes too.
        while (av_audio_fifo_size(fifo) >= frameSize || (flush && av_audio_fifo_size(fifo) > 0)) {
            int count = FFMIN(frameSize, av_audio_fifo_size(fifo));
            // The frame gets fresh buffers each time because the encoder may still reference the
            // previous ones.
            av_frame_unref(audioFrame);
            audioFrame->nb_samples = count;
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(audioFrame, 0) < 0) Fail("out of memory", 0);
            av_audio_fifo_read(fifo, (void**)audioFrame->data, count);
            // audioPts counts samples in the 1/sample_rate time base, so two 1024-sample frames
            // bring it to 2048.
            audioFrame->pts = audioPts;
            audioPts += count;
            Encode(audio, audioStream, audioFrame);
        }
    }

    void PushAudio(const uint8_t* input, int frames) {
        // swr_get_out_samples bounds the output for frames of input plus what the resampler still
        // buffers; at least 1 is allocated.
        int room = swr_get_out_samples(swr, frames);
        uint8_t** converted = nullptr;
        if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, room > 0 ? room : 1, audio->sample_fmt, 0) < 0)
            Fail("out of memory", 0);
        const uint8_t* in[1] = {input};
        // A null input, with frames 0, flushes the samples the resampler holds back.
        int got = swr_convert(swr, converted, room, input ? in : nullptr, frames);
        if (got < 0) Fail("the resampler failed", got);
        if (got > 0 && av_audio_fifo_write(fifo, (void**)converted, got) < got) Fail("out of memory", 0);
        av_freep(&converted[0]);
        av_freep(&converted);
    }

    void Close() {
        // The file is closed first, because freeing the format context does not close it.
        if (format && format->pb && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_free_context(format);
        format = nullptr;
        sws_freeContext(sws);
        sws = nullptr;
        swr_free(&swr);
        if (fifo) av_audio_fifo_free(fifo);
        fifo = nullptr;
        av_frame_free(&videoFrame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        opened = false;
    }
};

VideoExport::VideoExport() : impl(new Impl) {}

VideoExport::~VideoExport() {
    // An export that was neither finished nor aborted is abandoned, and its part file is deleted.
    if (impl->opened) Abort();
    delete impl;
}

void VideoExport::Open(const std::string& name, int32_t width, int32_t height, int32_t scale) {
    impl->name = name;
    // Writing under name.part and renaming only on success means a failed export never leaves a
    // file under name.
    impl->partName = name + ".part";
    impl->width = width;
    impl->height = height;
    impl->scale = scale < 1 ? 1 : scale;
    impl->Open();
}

void VideoExport::AddFrame(const uint32_t* pixels, int32_t rowLength) {
    Impl& e = *impl;
    // Nearest-neighbour: every source pixel becomes a scale x scale block.
    int32_t outWidth = e.width * e.scale;
    // Each pixel is repeated scale times, and each finished row is copied scale-1 times below it,
    // straight through scaled.
    uint32_t* out = e.scaled.data();
    for (int32_t y = 0; y < e.height; y++) {
        // rowLength counts pixels, not bytes.
        const uint32_t* source = pixels + (int64_t)y * rowLength;
        uint32_t* first = out;
        for (int32_t x = 0; x < e.width; x++)
            for (int32_t k = 0; k < e.scale; k++) *out++ = source[x];
        for (int32_t k = 1; k < e.scale; k++) {
            memcpy(out, first, (size_t)outWidth * 4);
            out += outWidth;
        }
    }
    // The encoder may still hold the previous frame's buffers; make_writable gives fresh ones if
    // it does.
    if (av_frame_make_writable(e.videoFrame) < 0) e.Fail("out of memory", 0);
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(e.scaled.data())};
    int strides[1] = {outWidth * 4};
    sws_scale(e.sws, planes, strides, 0, e.height * e.scale, e.videoFrame->data, e.videoFrame->linesize);
    // One pts per frame: frame 140 is two seconds in.
    e.videoFrame->pts = e.videoPts++;
    e.Encode(e.video, e.videoStream, e.videoFrame);
    framesWritten++;
}

void VideoExport::AddAudio(const int16_t* samples, int32_t frames) {
    impl->PushAudio(reinterpret_cast<const uint8_t*>(samples), frames);
    impl->DrainFifo(false);
}

void VideoExport::Finish() {
    Impl& e = *impl;
    e.PushAudio(nullptr, 0);  // what the resampler still holds
    e.DrainFifo(true);
    // Audio and then video are drained, so their last packets are written before the trailer.
    e.Encode(e.audio, e.audioStream, nullptr);
    e.Encode(e.video, e.videoStream, nullptr);
    int code = av_write_trailer(e.format);
    if (code < 0) e.Fail("can't write the file's end", code);
    if (e.format->pb) {
        code = avio_closep(&e.format->pb);
        if (code < 0) e.Fail("can't write the file", code);
    }
    // The file must be closed before it is renamed.
    e.Close();
    if (rename(e.partName.c_str(), e.name.c_str()) != 0) {
        RemovePartFile();
        FatalError("Can't export the video %s: can't rename %s", e.name.c_str(), e.partName.c_str());
    }
    // The file now has its final name, so the exit handler has nothing to remove.
    gPartFile.clear();
}

void VideoExport::Abort() {
    // Frees everything without writing a trailer, then deletes the unfinished file.
    impl->Close();
    RemovePartFile();
}
