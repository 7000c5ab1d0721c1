#include "Base/Platform/ffmpeg/video-export.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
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

#include "Base/Platform/openmpt/sound-module.h"
#include "Base/Platform/sdl/upscale.h"
#include "Base/System/utils.h"

namespace {

// The part file that an unfinished export leaves; removed at the process exit
// (also after a fatal error) unless it was renamed.
std::string gPartFile;
bool gCleanupRegistered = false;

void RemovePartFile() {
    if (!gPartFile.empty()) remove(gPartFile.c_str());
    gPartFile.clear();
}

bool EndsWith(const std::string& name, const char* ending) {
    size_t n = strlen(ending);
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

struct VideoExport::Impl {
    std::string name, partName;
    int32_t width = 0, height = 0, scale = 1;
    int32_t rate = 70;  // video frames a second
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
    AVFrame* source = nullptr;           // the frame at its own size, 4:4:4
    std::vector<int32_t> chromaColumn;   // per output chroma column: its two source columns
    int64_t videoPts = 0;
    int64_t audioPts = 0;  // in samples at the encoder's rate
    bool opened = false;

    // The encoder's work: queued by the main thread, done in order by the
    // encoding thread, so that the show's next frame is drawn while this one
    // is encoded.
    struct Work {
        std::vector<uint32_t> pixels;  // a frame, width x height; empty for sound
        std::vector<int16_t> samples;  // interleaved stereo
    };
    static constexpr size_t kQueueLimit = 8;
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Work> queue;
    bool stopping = false;
    std::string failure;  // the encoding thread's first failure

    // A failure anywhere in the encoding unwinds to the caller as this; the
    // message is the whole fatal text.
    struct Failure {
        std::string message;
    };
    [[noreturn]] void Fail(const char* what, int code) {
        std::string message = "Can't export the video " + name + ": " + what;
        if (code < 0) message += ": " + ErrorText(code);
        throw Failure{message};
    }
    // A write that failed (a full disk, a file-size limit, an I/O error) names
    // the file and the cause: "show.mp4: No space left on device".
    [[noreturn]] void FailWrite(int code) {
        throw Failure{"Can't write the video " + name + ": " + ErrorText(code < 0 ? code : AVERROR(EIO))};
    }

    // On the main thread: everything is released and the part file removed.
    [[noreturn]] void Fatal(const std::string& message) {
        StopThread();
        Close();
        RemovePartFile();
        FatalError("%s", message.c_str());
    }

    void StopThread() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void RunThread() {
        for (;;) {
            Work work;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return !queue.empty() || stopping; });
                if (queue.empty()) return;
                work = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            try {
                if (!work.pixels.empty()) EncodeFrame(work.pixels.data(), width);
                if (!work.samples.empty()) {
                    PushAudio(reinterpret_cast<const uint8_t*>(work.samples.data()), (int)(work.samples.size() / 2));
                    DrainFifo(false);
                }
            } catch (const Failure& f) {
                {
                    std::lock_guard<std::mutex> hold(lock);
                    failure = f.message;
                    queue.clear();
                }
                // The main thread may be waiting for room in the queue.
                changed.notify_all();
                return;
            }
        }
    }

    // Queues work; waits while the queue is full. A failure of the encoding
    // thread is fatal here.
    void Queue(Work&& work) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return queue.size() < kQueueLimit || !failure.empty(); });
        if (!failure.empty()) {
            std::string message = failure;
            hold.unlock();
            Fatal(message);
        }
        queue.push_back(std::move(work));
        hold.unlock();
        changed.notify_all();
    }

    void EncodeFrame(const uint32_t* pixels, int32_t rowLength);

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
        if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(context, context->codec, options);
        av_dict_free(options);
        if (code < 0) Fail("the encoder refused its settings", code);
        code = avcodec_parameters_from_context(stream->codecpar, context);
        if (code < 0) Fail("the encoder's parameters", code);
        stream->time_base = context->time_base;
    }

    void OpenVideo(bool vp9) {
        video = OpenEncoder(vp9 ? "libvpx-vp9" : "libx264", &videoStream);
        video->width = width * scale;
        video->height = height * scale;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, rate};
        video->framerate = AVRational{rate, 1};
        video->gop_size = rate * 2;
        video->thread_count = 0;
        AVDictionary* options = nullptr;
        if (vp9) {
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            av_dict_set(&options, "crf", "30", 0);
            video->bit_rate = 0;
        } else {
            // x264's superfast preset: at crf 18 the flat colours and hard
            // edges of the show lose nothing visible, and a 960 x 720 export
            // stays well ahead of real time on two cores.
            av_dict_set(&options, "preset", "superfast", 0);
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
        // The colours are converted once per source pixel (4:4:4); scaling
        // then repeats luma and averages each 2 x 2 chroma block of the
        // scaled picture from the source pixels it covers.
        sws = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV444P, SWS_POINT, nullptr,
                             nullptr, nullptr);
        if (!sws) Fail("no colour converter", 0);
        source = av_frame_alloc();
        if (!source) Fail("out of memory", 0);
        source->format = AV_PIX_FMT_YUV444P;
        source->width = width;
        source->height = height;
        if (av_frame_get_buffer(source, 0) < 0) Fail("out of memory", 0);
        chromaColumn.resize((size_t)(video->width / 2) * 2);
        for (int32_t c = 0; c < video->width / 2; c++) {
            chromaColumn[2 * c] = (2 * c) / scale;
            chromaColumn[2 * c + 1] = (2 * c + 1) / scale;
        }
    }

    void OpenAudio(bool opus) {
        audio = OpenEncoder(opus ? "libopus" : "aac", &audioStream);
        const AVCodec* codec = audio->codec;
        // Opus runs at 48 kHz only; AAC takes the module's rate as it is.
        audio->sample_rate = opus ? 48000 : kSampleRate;
        audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&audio->ch_layout, &stereo);
        audio->bit_rate = opus ? 128000 : 192000;
        audio->time_base = AVRational{1, audio->sample_rate};
        AVDictionary* options = nullptr;
        FinishEncoder(audio, audioStream, &options);

        int code = swr_alloc_set_opts2(&swr, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &stereo,
                                       AV_SAMPLE_FMT_S16, kSampleRate, 0, nullptr);
        if (code < 0 || swr_init(swr) < 0) Fail("no sound resampler", code);
        fifo = av_audio_fifo_alloc(audio->sample_fmt, 2, 4096);
        audioFrame = av_frame_alloc();
        if (!fifo || !audioFrame) Fail("out of memory", 0);
    }

    void Open() {
        av_log_set_level(AV_LOG_ERROR);  // errors only: the program reports its own
        bool webm = EndsWith(name, ".webm");
        const char* container = webm ? "webm" : EndsWith(name, ".mkv") ? "matroska" : "mp4";
        int code = avformat_alloc_output_context2(&format, nullptr, container, partName.c_str());
        if (code < 0 || !format) Fail("no container", code);
        OpenVideo(webm);
        OpenAudio(webm);
        if (!(format->oformat->flags & AVFMT_NOFILE)) {
            code = avio_open(&format->pb, partName.c_str(), AVIO_FLAG_WRITE);
            if (code < 0) FailWrite(code);
        }
        gPartFile = partName;
        if (!gCleanupRegistered) {
            atexit(RemovePartFile);
            gCleanupRegistered = true;
        }
        // An .mp4 carries its index (the moov box) before the media data, so
        // a browser can start playing it before the whole file has arrived;
        // the muxer moves it there when the file is finished.
        AVDictionary* muxerOptions = nullptr;
        if (strcmp(container, "mp4") == 0) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
        code = avformat_write_header(format, &muxerOptions);
        av_dict_free(&muxerOptions);
        if (code < 0) FailWrite(code);
        packet = av_packet_alloc();
        if (!packet) Fail("out of memory", 0);
        opened = true;
    }

    // Sends one frame (null: drain) and writes every packet that comes out.
    void Encode(AVCodecContext* context, AVStream* stream, AVFrame* frame) {
        int code = avcodec_send_frame(context, frame);
        if (code < 0) Fail("the encoder failed", code);
        for (;;) {
            code = avcodec_receive_packet(context, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            if (code < 0) Fail("the encoder failed", code);
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(format, packet);
            if (code < 0) FailWrite(code);
        }
    }

    // Encodes whole encoder frames from the FIFO; all of it when flushing.
    void DrainFifo(bool flush) {
        int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= frameSize || (flush && av_audio_fifo_size(fifo) > 0)) {
            int count = FFMIN(frameSize, av_audio_fifo_size(fifo));
            av_frame_unref(audioFrame);
            audioFrame->nb_samples = count;
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(audioFrame, 0) < 0) Fail("out of memory", 0);
            av_audio_fifo_read(fifo, (void**)audioFrame->data, count);
            audioFrame->pts = audioPts;
            audioPts += count;
            Encode(audio, audioStream, audioFrame);
        }
    }

    void PushAudio(const uint8_t* input, int frames) {
        int room = swr_get_out_samples(swr, frames);
        uint8_t** converted = nullptr;
        if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, room > 0 ? room : 1, audio->sample_fmt, 0) < 0)
            Fail("out of memory", 0);
        const uint8_t* in[1] = {input};
        int got = swr_convert(swr, converted, room, input ? in : nullptr, frames);
        if (got < 0) Fail("the resampler failed", got);
        if (got > 0 && av_audio_fifo_write(fifo, (void**)converted, got) < got) Fail("out of memory", 0);
        av_freep(&converted[0]);
        av_freep(&converted);
    }

    void Close() {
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
        av_frame_free(&source);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        opened = false;
    }
};

VideoExport::VideoExport() : impl(new Impl) {}

VideoExport::~VideoExport() {
    if (impl->opened) Abort();
    delete impl;
}

void VideoExport::Open(const std::string& name, int32_t width, int32_t height, int32_t scale, int32_t rate) {
    impl->name = name;
    impl->rate = rate < 1 ? 1 : rate;
    impl->partName = name + ".part";
    impl->width = width;
    impl->height = height;
    impl->scale = scale < 1 ? 1 : scale;
    try {
        impl->Open();
    } catch (const Impl::Failure& f) {
        impl->Fatal(f.message);
    }
    impl->thread = std::thread([this] { impl->RunThread(); });
}

void VideoExport::Impl::EncodeFrame(const uint32_t* pixels, int32_t rowLength) {
    Impl& e = *this;
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    int strides[1] = {rowLength * 4};
    sws_scale(e.sws, planes, strides, 0, e.height, e.source->data, e.source->linesize);
    if (av_frame_make_writable(e.videoFrame) < 0) e.Fail("out of memory", 0);

    // Luma: every source pixel becomes a scale x scale block.
    AVFrame* out = e.videoFrame;
    int32_t outWidth = e.width * e.scale;
    ScaleUpWhole(e.source->data[0], e.source->linesize[0], e.width, e.height, out->data[0], out->linesize[0],
                 e.scale);
    // Chroma: each sample of the scaled picture's 4:2:0 planes is the rounded
    // mean of the four scaled pixels it covers.
    int32_t chromaWidth = outWidth / 2, chromaHeight = e.height * e.scale / 2;
    const int32_t* column = e.chromaColumn.data();
    for (int32_t plane = 1; plane <= 2; plane++) {
        for (int32_t cy = 0; cy < chromaHeight; cy++) {
            const uint8_t* row0 = e.source->data[plane] + (int64_t)((2 * cy) / e.scale) * e.source->linesize[plane];
            const uint8_t* row1 = e.source->data[plane] + (int64_t)((2 * cy + 1) / e.scale) * e.source->linesize[plane];
            uint8_t* o = out->data[plane] + (int64_t)cy * out->linesize[plane];
            for (int32_t cx = 0; cx < chromaWidth; cx++) {
                int32_t x0 = column[2 * cx], x1 = column[2 * cx + 1];
                o[cx] = (uint8_t)((row0[x0] + row0[x1] + row1[x0] + row1[x1] + 2) >> 2);
            }
        }
    }
    e.videoFrame->pts = e.videoPts++;
    e.Encode(e.video, e.videoStream, e.videoFrame);
}

void VideoExport::AddFrame(const uint32_t* pixels, int32_t rowLength) {
    Impl::Work work;
    work.pixels.resize((size_t)impl->width * impl->height);
    for (int32_t y = 0; y < impl->height; y++)
        memcpy(&work.pixels[(size_t)y * impl->width], pixels + (int64_t)y * rowLength, (size_t)impl->width * 4);
    impl->Queue(std::move(work));
    framesWritten++;
}

void VideoExport::AddAudio(const int16_t* samples, int32_t frames) {
    Impl::Work work;
    work.samples.assign(samples, samples + (size_t)frames * 2);
    impl->Queue(std::move(work));
}

void VideoExport::Finish() {
    Impl& e = *impl;
    e.StopThread();  // the queue is worked off first
    if (!e.failure.empty()) e.Fatal(e.failure);
    try {
        e.PushAudio(nullptr, 0);  // what the resampler still holds
        e.DrainFifo(true);
        e.Encode(e.audio, e.audioStream, nullptr);
        e.Encode(e.video, e.videoStream, nullptr);
        int code = av_write_trailer(e.format);
        if (code < 0) e.FailWrite(code);
        if (e.format->pb) {
            code = avio_closep(&e.format->pb);
            if (code < 0) e.FailWrite(code);
        }
    } catch (const Impl::Failure& f) {
        e.Fatal(f.message);
    }
    e.Close();
    if (rename(e.partName.c_str(), e.name.c_str()) != 0) {
        int error = errno;
        RemovePartFile();
        FatalError("Can't write the video %s: can't rename %s: %s", e.name.c_str(), e.partName.c_str(),
                   strerror(error));
    }
    gPartFile.clear();
}

void VideoExport::Abort() {
    {
        std::lock_guard<std::mutex> hold(impl->lock);
        impl->queue.clear();  // what was not encoded yet is dropped
    }
    impl->StopThread();
    impl->Close();
    RemovePartFile();
}
