#pragma once
// FFmpeg's libraries at the edge of the film reader: each object they hand
// out owned by one small type that gives it back, and their error codes as
// text.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

namespace quarnel {

struct av_frame_deleter {
    void operator()(AVFrame* frame) const noexcept { av_frame_free(&frame); }
};
using av_frame_ptr = std::unique_ptr<AVFrame, av_frame_deleter>;

struct av_packet_deleter {
    void operator()(AVPacket* packet) const noexcept { av_packet_free(&packet); }
};
using av_packet_ptr = std::unique_ptr<AVPacket, av_packet_deleter>;

struct av_codec_deleter {
    void operator()(AVCodecContext* codec) const noexcept { avcodec_free_context(&codec); }
};
using av_codec_ptr = std::unique_ptr<AVCodecContext, av_codec_deleter>;

struct av_graph_deleter {
    void operator()(AVFilterGraph* graph) const noexcept { avfilter_graph_free(&graph); }
};
using av_graph_ptr = std::unique_ptr<AVFilterGraph, av_graph_deleter>;

struct av_inout_deleter {
    void operator()(AVFilterInOut* inout) const noexcept { avfilter_inout_free(&inout); }
};
using av_inout_ptr = std::unique_ptr<AVFilterInOut, av_inout_deleter>;

// An opened input file; closed with it.
struct av_format_deleter {
    void operator()(AVFormatContext* format) const noexcept { avformat_close_input(&format); }
};
using av_format_ptr = std::unique_ptr<AVFormatContext, av_format_deleter>;

// Options handed to an opening call, which takes out those it used.
class av_options {
public:
    av_options() = default;
    ~av_options() { av_dict_free(&entries_); }
    av_options(const av_options&) = delete;
    av_options& operator=(const av_options&) = delete;

    void set(const char* key, const char* value) { av_dict_set(&entries_, key, value, 0); }
    AVDictionary** get() { return &entries_; }

private:
    AVDictionary* entries_ = nullptr;
};

// Empty objects; throw std::bad_alloc when there is no memory for them.
av_frame_ptr new_av_frame();
av_packet_ptr new_av_packet();

// The libraries' own words for an error code.
std::string av_reason(int code);

// The libraries' log goes nowhere but its first error line, kept for a
// reason that names more than the error code ("moov atom not found"
// beside "Invalid data found when processing input"). Safe on any thread.
void keep_av_log_quiet();
std::string first_av_log_error();
void forget_av_log_errors();

}  // namespace quarnel
