#include "quarnel/film/film_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
#include <libavutil/mathematics.h>
}

#include "common/messages.h"
#include "quarnel/error.h"

namespace quarnel {
namespace {

constexpr double pictures_per_second = 12.5;

extern "C" int stop_requested(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

// How ffmpeg weighs the video streams of a file to pick one: the largest
// picture, a stream marked as the default one first, cover pictures last.
std::int64_t stream_weight(const AVStream& stream) {
    if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) return 1;
    std::int64_t weight = std::int64_t{stream.codecpar->width} * stream.codecpar->height;
    if (stream.event_flags & AVSTREAM_EVENT_FLAG_NEW_PACKETS) weight += 100000000;
    if (stream.disposition & AV_DISPOSITION_DEFAULT) weight += 5000000;
    return weight;
}

// A filter of the graph's own, with its arguments.
struct filter_step {
    const char* name;
    std::string arguments;
};

// The filters ffmpeg puts first to turn a picture upright, as the film's
// display matrix asks (a phone held upright records its pictures lying).
std::vector<filter_step> upright_filters(const AVStream& stream) {
    const auto* matrix =
        reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return {};
    double theta = -std::round(av_display_rotation_get(matrix));
    theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
    if (std::fabs(theta - 90) < 1.0) return {{"transpose", matrix[3] > 0 ? "cclock_flip" : "clock"}};
    if (std::fabs(theta - 180) < 1.0) {
        std::vector<filter_step> flips;
        if (matrix[0] < 0) flips.push_back({"hflip", {}});
        if (matrix[4] < 0) flips.push_back({"vflip", {}});
        return flips;
    }
    if (std::fabs(theta - 270) < 1.0) return {{"transpose", matrix[3] < 0 ? "clock_flip" : "cclock"}};
    if (std::fabs(theta) > 1.0) {
        char angle[64];
        std::snprintf(angle, sizeof angle, "%f*PI/180", theta);
        return {{"rotate", angle}};
    }
    if (matrix[4] < 0) return {{"vflip", {}}};
    return {};
}

std::string with_log_detail(const std::string& reason) {
    const std::string detail = first_av_log_error();
    return detail.empty() || detail == reason ? reason : reason + " (" + detail + ")";
}

}  // namespace

film_decoder::film_decoder(const std::string& path, const std::string& filter, const std::atomic<bool>& stop)
    : path_(path), filter_(filter), stop_(stop), packet_(new_av_packet()), decoded_(new_av_frame()) {
    keep_av_log_quiet();
    forget_av_log_errors();
    AVFormatContext* format = avformat_alloc_context();
    if (!format) throw std::bad_alloc();
    format->interrupt_callback.callback = stop_requested;
    format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&stop_);
    // The name is a file's, whatever it looks like: "file:" keeps a name
    // such as "http://x" or "concat:a|b" a name, and no protocol but that
    // of plain files may be opened, from the film or from any playlist in it.
    av_options options;
    options.set("protocol_whitelist", "file");
    const std::string url = "file:" + path_;
    int code = avformat_open_input(&format, url.c_str(), nullptr, options.get());
    if (code < 0) throw error(failure(common::message_id::film_cannot_open, code));
    format_.reset(format);
    code = avformat_find_stream_info(format, nullptr);
    if (code < 0) throw error(failure(common::message_id::film_cannot_read, code));
    find_video_stream();
    open_decoder();
    if (format->start_time != AV_NOPTS_VALUE) {
        timestamp_offset_ = av_rescale_q(-format->start_time, AV_TIME_BASE_Q, stream_->time_base);
    }
    while (!graph_ && !decoder_ended_ && !stop_) decode_into_graph();
    if (!graph_ && decoder_ended_) close_graph();
    if (stop_) throw error(common::message(common::message_id::quarnel_reading_stopped, {path_}));
    if (!graph_) {
        if (!first_refusal_.empty())
            throw error(common::message(common::message_id::film_cannot_decode, {path_, first_refusal_}));
        if (!break_reason_.empty())
            throw error(common::message(common::message_id::film_cannot_decode, {path_, break_reason_}));
        throw error(common::message(common::message_id::film_no_picture, {path_}));
    }
}

film_decoder::~film_decoder() = default;

std::string film_decoder::failure(common::message_id what, int code) const {
    return common::message(what, {path_, with_log_detail(av_reason(code))});
}

void film_decoder::find_video_stream() {
    std::int64_t best = 0;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        AVStream* stream = format_->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        const std::int64_t weight = stream_weight(*stream);
        if (weight > best) {
            best = weight;
            stream_ = stream;
        }
    }
    if (!stream_) throw error(common::message(common::message_id::film_no_video_stream, {path_}));
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (format_->streams[i] != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
    }
}

void film_decoder::open_decoder() {
    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!codec) {
        throw error(common::message(common::message_id::film_no_decoder,
                                    {path_, avcodec_get_name(stream_->codecpar->codec_id)}));
    }
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_) throw std::bad_alloc();
    int code = avcodec_parameters_to_context(codec_.get(), stream_->codecpar);
    if (code < 0) throw error(failure(common::message_id::film_cannot_decode, code));
    codec_->pkt_timebase = stream_->time_base;
    av_options options;
    options.set("threads", "auto");
    code = avcodec_open2(codec_.get(), codec, options.get());
    if (code < 0) throw error(failure(common::message_id::film_cannot_decode, code));
}

// The graph as ffmpeg builds it, filter by filter in the same order (the
// order in which the formats between them are settled, and so where the
// pictures become RGB): the user's chain first (fps, the user's graph, the
// RGB format), then the buffer source, set up from the first decoded
// picture, with the filters that turn the picture upright, then the sink.
void film_decoder::configure_graph(const AVFrame& first) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) throw std::bad_alloc();
    const auto refused = [this](int code) {
        return error(common::message(common::message_id::film_filter_refused,
                                     {path_, filter_, with_log_detail(av_reason(code))}));
    };

    std::string description = std::string("fps=") + film_frame_rate;
    if (!filter_.empty()) description += "," + filter_;
    description += ",format=rgb24";
    AVFilterInOut* open_inputs = nullptr;
    AVFilterInOut* open_outputs = nullptr;
    int code = avfilter_graph_parse2(graph_.get(), description.c_str(), &open_inputs, &open_outputs);
    const av_inout_ptr inputs(open_inputs);
    const av_inout_ptr outputs(open_outputs);
    if (code < 0) throw refused(code);
    if (!inputs || inputs->next || !outputs || outputs->next) {
        throw error(common::message(common::message_id::film_filter_not_one_stream, {path_, filter_}));
    }

    const AVRational time_base = stream_->time_base;
    const AVRational aspect = first.sample_aspect_ratio.den ? first.sample_aspect_ratio : AVRational{0, 1};
    const AVRational rate = av_guess_frame_rate(format_.get(), stream_, nullptr);
    std::string arguments = "video_size=" + std::to_string(first.width) + "x" + std::to_string(first.height) +
                            ":pix_fmt=" + std::to_string(first.format) + ":time_base=" + std::to_string(time_base.num) +
                            "/" + std::to_string(time_base.den) + ":pixel_aspect=" + std::to_string(aspect.num) + "/" +
                            std::to_string(aspect.den);
    if (rate.num && rate.den) arguments += ":frame_rate=" + std::to_string(rate.num) + "/" + std::to_string(rate.den);
    code = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", arguments.c_str(), nullptr,
                                        graph_.get());
    if (code < 0) throw refused(code);
    AVFilterContext* last = source_;
    for (const filter_step& step : upright_filters(*stream_)) {
        AVFilterContext* filter = nullptr;
        code = avfilter_graph_create_filter(&filter, avfilter_get_by_name(step.name), step.name,
                                            step.arguments.empty() ? nullptr : step.arguments.c_str(), nullptr,
                                            graph_.get());
        if (code >= 0) code = avfilter_link(last, 0, filter, 0);
        if (code < 0) throw refused(code);
        last = filter;
    }
    code = avfilter_link(last, 0, inputs->filter_ctx, static_cast<unsigned>(inputs->pad_idx));
    if (code < 0) throw refused(code);

    code =
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_.get());
    if (code >= 0) code = avfilter_link(outputs->filter_ctx, static_cast<unsigned>(outputs->pad_idx), sink_, 0);
    if (code < 0) throw refused(code);
    code = avfilter_graph_config(graph_.get(), nullptr);
    if (code < 0) throw refused(code);
}

// One step of the decoder: a picture into the graph, or the next packet
// into the decoder when it wants one.
void film_decoder::decode_into_graph() {
    const int code = avcodec_receive_frame(codec_.get(), decoded_.get());
    if (code == AVERROR(EAGAIN)) {
        feed_decoder();
        return;
    }
    if (code == AVERROR_EOF) {
        decoder_ended_ = true;
        return;
    }
    if (code < 0) {
        note_refusal(code, last_pts_);
        return;
    }
    decoded_->pts = decoded_->best_effort_timestamp;
    if (decoded_->pts != AV_NOPTS_VALUE) note_picture_end(*decoded_);
    if (!graph_) configure_graph(*decoded_);
    const int added = av_buffersrc_add_frame_flags(source_, decoded_.get(), AV_BUFFERSRC_FLAG_PUSH);
    av_frame_unref(decoded_.get());
    if (added < 0) throw error(failure(common::message_id::film_filter_failed, added));
}

// The next packet of the video stream into the decoder, with ffmpeg's
// timestamps: the film's start is time zero. At the end of the file the
// decoder is told to give what it holds.
void film_decoder::feed_decoder() {
    for (;;) {
        forget_av_log_errors();
        const int code = av_read_frame(format_.get(), packet_.get());
        if (code == AVERROR(EAGAIN)) continue;
        if (code < 0) {
            end_of_input(code);
            return;
        }
        if (packet_->stream_index != stream_->index) {
            av_packet_unref(packet_.get());
            continue;
        }
        if (packet_->pts != AV_NOPTS_VALUE) packet_->pts += timestamp_offset_;
        if (packet_->dts != AV_NOPTS_VALUE) packet_->dts += timestamp_offset_;
        ++packets_;
        const std::int64_t pts = packet_->pts;
        const int sent = avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
        last_packet_refused_ = sent < 0 && sent != AVERROR(EAGAIN);
        if (last_packet_refused_) note_refusal(sent, pts);
        return;
    }
}

// A packet refused before the end of the file is damage that ffmpeg passes
// over; one refused at the end (the last packet, or while the decoder gives
// what it holds) is a picture cut short.
void film_decoder::note_refusal(int code, std::int64_t pts) {
    const std::string reason = with_log_detail(av_reason(code));
    if (input_ended_) {
        cut_short_ = reason;
        return;
    }
    ++refused_packets_;
    if (refused_packets_ == 1) first_refusal_ = reason + ", at " + film_time(pts);
    last_refusal_ = reason;
}

void film_decoder::end_of_input(int code) {
    input_ended_ = true;
    if (code != AVERROR_EOF && !stop_)
        read_error_ = common::message(common::message_id::film_reading_stopped, {with_log_detail(av_reason(code))});
    // A demuxer that meets the end of the file where its container says
    // more follows ("File ended prematurely", "partial file") says so in its
    // log, and still ends with a plain end of file.
    if (code == AVERROR_EOF) early_end_ = first_av_log_error();
    if (last_packet_refused_) {
        cut_short_ = last_refusal_;
        if (--refused_packets_ == 0) first_refusal_.clear();
    }
    avcodec_send_packet(codec_.get(), nullptr);
}

std::string film_decoder::break_detail() const {
    if (!read_error_.empty()) return read_error_;
    if (!cut_short_.empty()) return common::message(common::message_id::film_last_picture_cut, {cut_short_});
    if (!early_end_.empty()) return common::message(common::message_id::film_ends_early, {early_end_});
    // A file cut between two pictures ends in a plain end of file; its
    // container's table still lists the pictures that were cut off.
    if (stream_->nb_frames > packets_) {
        return common::message(common::message_id::film_pictures_missing,
                               {std::to_string(stream_->nb_frames), std::to_string(packets_)});
    }
    return {};
}

av_frame_ptr film_decoder::next_picture() {
    av_frame_ptr picture = new_av_frame();
    for (;;) {
        if (graph_) {
            const int code = av_buffersink_get_frame(sink_, picture.get());
            if (code >= 0) return picture;
            if (code == AVERROR_EOF) return nullptr;
            if (code != AVERROR(EAGAIN)) throw error(failure(common::message_id::film_filter_failed, code));
        }
        if (stop_) return nullptr;
        if (!decoder_ended_) {
            decode_into_graph();
        } else if (!graph_closed_) {
            close_graph();
        } else {
            return nullptr;
        }
    }
}

// The end of the film for the fps filter is where ffmpeg puts it: where
// the last decoded picture's time ends, as ffmpeg holds it (microseconds).
void film_decoder::close_graph() {
    graph_closed_ = true;
    const std::string detail = break_detail();
    if (!detail.empty())
        break_reason_ = common::message(common::message_id::film_breaks_off, {film_time(last_pts_), detail});
    if (!graph_) return;
    const std::int64_t end = av_rescale_q_rnd(end_microseconds_, AV_TIME_BASE_Q, stream_->time_base,
                                              static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    const int code = av_buffersrc_close(source_, end, AV_BUFFERSRC_FLAG_PUSH);
    if (code < 0) throw error(failure(common::message_id::film_filter_failed, code));
}

// A picture's duration is its packet's, or else one picture at the frame
// rate the decoder gives.
void film_decoder::note_picture_end(const AVFrame& picture) {
    last_pts_ = picture.pts;
    std::int64_t duration = 0;
    if (picture.pkt_duration > 0) {
        duration = av_rescale_q(picture.pkt_duration, stream_->time_base, AV_TIME_BASE_Q);
    } else if (codec_->framerate.num != 0 && codec_->framerate.den != 0) {
        duration = std::int64_t{AV_TIME_BASE} * codec_->framerate.den / codec_->framerate.num;
    }
    end_microseconds_ = av_rescale_q(picture.pts, stream_->time_base, AV_TIME_BASE_Q) + duration;
}

std::string film_decoder::film_time(std::int64_t pts) const {
    if (pts == AV_NOPTS_VALUE) return std::string(common::message_text(common::message_id::film_start));
    const double seconds = std::max(0.0, static_cast<double>(pts) * av_q2d(stream_->time_base));
    const auto minutes = static_cast<long long>(seconds / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%05.2f", minutes, seconds - 60.0 * static_cast<double>(minutes));
    return text;
}

std::string film_decoder::damage_report() const {
    if (refused_packets_ == 0) return {};
    if (refused_packets_ == 1)
        return common::message(common::message_id::film_one_packet_passed_over, {first_refusal_});
    return common::message(common::message_id::film_packets_passed_over,
                           {std::to_string(refused_packets_), first_refusal_});
}

std::optional<std::int64_t> film_decoder::estimated_pictures() const {
    double seconds = 0;
    if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0) {
        seconds = static_cast<double>(stream_->duration) * av_q2d(stream_->time_base);
    } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
        seconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
    } else {
        return std::nullopt;
    }
    return std::llround(seconds * pictures_per_second);
}

}  // namespace quarnel
