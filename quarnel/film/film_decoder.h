#pragma once
// A film read with FFmpeg's libraries, picture by picture, as
// `ffmpeg -i FILM -vf "fps=12.5,FILTER,format=rgb24" %08d.png` reads it: the
// same video stream, the same timestamps (the film's start taken as zero),
// the same filter graph with the same scaler flags, the same end of the
// film for the fps filter; so the pictures are the pixels of those PNG
// files.
//
// The end of a film is told apart from its break, though reading a cut file
// ends in a plain end of file: a read error, a last packet the decoder
// refuses (a file cut inside a picture), a demuxer that says at the end
// that the file ended early, or fewer packets than the container's own
// table lists (a file cut between pictures).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "common/messages.h"
#include "quarnel/film/libav.h"

namespace quarnel {

// The fps filter's rate: a picture every 4 of the player's 50 Hz interrupts.
inline constexpr const char* film_frame_rate = "12.5";

class film_decoder {
public:
    // Opens `path`, always as a file of that name (never as a URL or
    // protocol), and decodes up to its first picture, so that a file that
    // is no film, has no video, cannot be decoded or does not go through
    // the filter graph is refused here. Throws `error` naming the file and
    // the libraries' reason. Reading gives up once `stop` is set.
    film_decoder(const std::string& path, const std::string& filter, const std::atomic<bool>& stop);
    ~film_decoder();
    film_decoder(const film_decoder&) = delete;
    film_decoder& operator=(const film_decoder&) = delete;

    // The next picture, packed 8-bit RGB, or nothing at the end of the film
    // (also when `stop` was set). Throws `error` when the filter graph fails.
    av_frame_ptr next_picture();

    // Once next_picture() gave nothing: why the film ended before its end
    // ("breaks off after 0:03.16: ..."), empty when it ended as it should.
    const std::string& break_reason() const { return break_reason_; }

    // Packets the decoder refused in the middle of the film: ffmpeg passes
    // over them, and so does the reader. Empty when there were none.
    std::string damage_report() const;

    // The film's length at 12.5 pictures a second, when the file tells it.
    std::optional<std::int64_t> estimated_pictures() const;

private:
    void find_video_stream();
    void open_decoder();
    void configure_graph(const AVFrame& first);
    void decode_into_graph();
    void feed_decoder();
    void note_refusal(int code, std::int64_t pts);
    void end_of_input(int code);
    std::string break_detail() const;
    void note_picture_end(const AVFrame& picture);
    void close_graph();
    std::string film_time(std::int64_t pts) const;
    std::string failure(common::message_id what, int code) const;

    const std::string path_;
    const std::string filter_;
    const std::atomic<bool>& stop_;
    av_format_ptr format_;
    AVStream* stream_ = nullptr;
    av_codec_ptr codec_;
    av_graph_ptr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    av_packet_ptr packet_;
    av_frame_ptr decoded_;
    std::int64_t timestamp_offset_ = 0;  // in the stream's time base

    bool input_ended_ = false;    // no more packets: the decoder is giving what it holds
    bool decoder_ended_ = false;  // the decoder has given its last picture
    bool graph_closed_ = false;
    std::int64_t packets_ = 0;                // of the video stream
    std::int64_t last_pts_ = AV_NOPTS_VALUE;  // of the last decoded picture
    std::int64_t end_microseconds_ = 0;       // and where it ends
    bool last_packet_refused_ = false;
    std::string last_refusal_;
    std::int64_t refused_packets_ = 0;  // before the end: damage passed over
    std::string first_refusal_;
    std::string read_error_;
    std::string cut_short_;  // why the decoder refused the film's last picture
    std::string early_end_;  // what the demuxer said when it met the end of the file
    std::string break_reason_;
};

}  // namespace quarnel
