// The clip decoder on FFmpeg: a memory reader, the container and codec allow-lists, ordered decoding and the
// conversion of a picture to BGRA texels.
#include "qivvideo/ClipDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "qivcore/Strings.h"

namespace qivvideo {

namespace {

constexpr const char* kContainers = "ogg,matroska,webm";
constexpr const char* kCodecs = "theora,vp8,vp9,vorbis,opus";
constexpr int kReadBuffer = 32 * 1024;
// Packets in a row that fail to decode before the clip is given up as broken.
constexpr int kMaxBadPackets = 64;
// Full chroma interpolation: better colour edges, and the conversion then runs without allocations per picture.
constexpr int kScaleFlags = SWS_BILINEAR | SWS_FULL_CHR_H_INT;
// A picture time further than this past the one before is taken as garbled (the next picture follows instead).
constexpr double kMaxGap = 10.0;
// The scaler's vector code writes whole blocks of texels: a row of a narrow picture (2 to 14 texels, and other
// widths that are no multiple of its block) runs on past its last texel, and past the end of a buffer of
// exactly its rows. It converts into rows of its own with this much room behind each and after the last.
constexpr int kScalerAlign = 64;   // bytes
constexpr int kScalerSlack = 256;  // bytes behind each row and after the last

bool AllowedPicture(AVCodecID id) {
  return id == AV_CODEC_ID_THEORA || id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9;
}

// FFmpeg's own messages: the last error is kept (per thread) for our log entry; nothing goes to the console.
thread_local std::string tLastMessage;
void OnFfmpegLog(void*, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[256];
  std::vsnprintf(line, sizeof line, format, args);
  tLastMessage = line;
  while (!tLastMessage.empty() && (tLastMessage.back() == '\n' || tLastMessage.back() == '\r'))
    tLastMessage.pop_back();
}

void InstallLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(OnFfmpegLog); });
}

std::wstring Describe(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  std::string s = std::string(what) + ": " + text;
  if (!tLastMessage.empty()) s += " (" + tLastMessage + ")";
  return qivcore::FromUtf8(s);
}

// The clip's stream as FFmpeg reads it: a position over the stream's pieces.
struct SStreamReader {
  qivcore::IFileStream* mStream = nullptr;
  int64_t mPosition = 0;
};

int ReadBytes(void* opaque, uint8_t* buffer, int size) {
  auto* r = static_cast<SStreamReader*>(opaque);
  if (size <= 0) return AVERROR_EOF;
  const int64_t n = r->mStream->ReadAt(r->mPosition, buffer, static_cast<size_t>(size));
  if (n < 0) return AVERROR(EIO);
  if (n == 0) return AVERROR_EOF;
  r->mPosition += n;
  return static_cast<int>(n);
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<SStreamReader*>(opaque);
  const int64_t size = r->mStream->GetSize();
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return size;
  int64_t base = 0;
  if (whence == SEEK_CUR) base = r->mPosition;
  else if (whence == SEEK_END) base = size;
  else if (whence != SEEK_SET) return AVERROR(EINVAL);
  if ((offset > 0 && base > INT64_MAX - offset)) return AVERROR(EINVAL);
  const int64_t to = base + offset;
  if (to < 0 || to > size) return AVERROR(EINVAL);
  r->mPosition = to;
  return to;
}

}  // namespace

struct CClipDecoder::SState {
  SStreamReader mReader;
  AVIOContext* mIo = nullptr;
  AVFormatContext* mFormat = nullptr;
  AVCodecContext* mCodec = nullptr;
  AVPacket* mPacket = nullptr;
  AVFrame* mShown = nullptr;
  AVFrame* mNext = nullptr;
  SwsContext* mScaler = nullptr;
  uint8_t* mTexels = nullptr;  // the scaler's own rows (av_malloc), reused from picture to picture
  size_t mTexelBytes = 0;
  int mStream = -1;
  double mTimeBase = 0.0;
  double mStep = 1.0 / 25.0;   // seconds per picture
  double mOrigin = 0.0;        // the first picture's time: the clip starts there
  bool mHaveOrigin = false;
  bool mFlushed = false;       // the demuxer has ended and the decoder was told
  bool mPending = false;       // mPacket waits to be sent again
  double mLastTime = -1.0;

  ~SState() {
    sws_freeContext(mScaler);
    av_free(mTexels);
    av_frame_free(&mShown);
    av_frame_free(&mNext);
    av_packet_free(&mPacket);
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);  // a custom reader stays ours
    if (mIo) av_freep(&mIo->buffer);
    avio_context_free(&mIo);
  }
};

CClipDecoder::CClipDecoder() = default;
CClipDecoder::~CClipDecoder() = default;

bool CClipDecoder::IsOpen() const { return mState != nullptr; }

void CClipDecoder::Close() {
  mState.reset();
  mStream.reset();
  mInfo = SClipInfo{};
  mError.clear();
  mFrameIndex = -1;
  mShownTime = mNextTime = 0.0;
  mHasNext = false;
  mEndTime = -1.0;
}

bool CClipDecoder::Open(std::unique_ptr<qivcore::IFileStream> stream, std::wstring& error) {
  Close();
  mStream = std::move(stream);
  if (!OpenState(error)) {
    Close();
    return false;
  }
  return true;
}

bool CClipDecoder::Open(std::vector<uint8_t> bytes, std::wstring& error) {
  return Open(qivcore::MakeMemoryStream(std::move(bytes)), error);
}

bool CClipDecoder::Rewind(std::wstring& error) {
  if (!mStream) {
    error = L"no clip";
    return false;
  }
  if (!OpenState(error)) {
    Close();
    return false;
  }
  return true;
}

bool CClipDecoder::OpenState(std::wstring& error) {
  InstallLog();
  tLastMessage.clear();
  mState.reset();
  mError.clear();
  mFrameIndex = -1;
  mShownTime = mNextTime = 0.0;
  mHasNext = false;
  mEndTime = -1.0;
  if (!mStream || mStream->GetSize() <= 0) {
    error = L"empty file";
    return false;
  }
  auto s = std::make_unique<SState>();
  s->mReader = {mStream.get(), 0};
  auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBuffer));
  if (!buffer) {
    error = L"out of memory";
    return false;
  }
  s->mIo = avio_alloc_context(buffer, kReadBuffer, 0, &s->mReader, ReadBytes, nullptr, SeekBytes);
  if (!s->mIo) {
    av_free(buffer);
    error = L"out of memory";
    return false;
  }
  AVFormatContext* format = avformat_alloc_context();
  if (!format) {
    error = L"out of memory";
    return false;
  }
  format->pb = s->mIo;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only our reader feeds the demuxer: no protocol may open anything, only our containers and codecs load.
  format->protocol_whitelist = av_strdup("none");
  format->format_whitelist = av_strdup(kContainers);
  format->codec_whitelist = av_strdup(kCodecs);
  int r = avformat_open_input(&format, "", nullptr, nullptr);  // frees `format` on failure
  if (r < 0) {
    error = Describe("not a clip of an allowed container", r);
    return false;
  }
  s->mFormat = format;
  mInfo = SClipInfo{};
  mInfo.mContainer = format->iformat && format->iformat->name ? format->iformat->name : "";
  r = avformat_find_stream_info(format, nullptr);
  if (r < 0) {
    error = Describe("unreadable streams", r);
    return false;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* st = format->streams[i];
    const AVCodecParameters* p = st->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && s->mStream < 0 && AllowedPicture(p->codec_id)) {
      s->mStream = static_cast<int>(i);
      continue;
    }
    if (p->codec_type == AVMEDIA_TYPE_AUDIO && mInfo.mAudioCodec.empty()) mInfo.mAudioCodec = avcodec_get_name(p->codec_id);
    st->discard = AVDISCARD_ALL;  // only the picture stream is read
  }
  if (s->mStream < 0) {
    error = L"no Theora, VP8 or VP9 picture stream";
    return false;
  }
  AVStream* stream = format->streams[s->mStream];
  const AVCodecParameters* par = stream->codecpar;
  mInfo.mVideoCodec = avcodec_get_name(par->codec_id);
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) {
    error = qivcore::FromUtf8("bad picture size " + std::to_string(par->width) + "x" + std::to_string(par->height));
    return false;
  }
  mInfo.mWidth = par->width;
  mInfo.mHeight = par->height;
  const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
  if (rate.num > 0 && rate.den > 0) {
    const double fps = av_q2d(rate);
    if (fps >= 1.0 && fps <= 240.0) s->mStep = 1.0 / fps;
  }
  mInfo.mFrameRate = 1.0 / s->mStep;
  if (format->duration > 0 && format->duration != AV_NOPTS_VALUE)
    mInfo.mDuration = static_cast<double>(format->duration) / AV_TIME_BASE;
  s->mTimeBase = av_q2d(stream->time_base);
  if (!(s->mTimeBase > 0.0)) s->mTimeBase = 0.0;

  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder) {
    error = qivcore::FromUtf8("no decoder for " + mInfo.mVideoCodec);
    return false;
  }
  s->mCodec = avcodec_alloc_context3(decoder);
  if (!s->mCodec || avcodec_parameters_to_context(s->mCodec, par) < 0) {
    error = L"decoder set-up failed";
    return false;
  }
  s->mCodec->thread_count = 1;  // pictures in order, no extra threads for small clips
  AVDictionary* options = nullptr;
  av_dict_set(&options, "codec_whitelist", kCodecs, 0);
  r = avcodec_open2(s->mCodec, decoder, &options);
  av_dict_free(&options);
  if (r < 0) {
    error = Describe("decoder refused the stream", r);
    return false;
  }
  s->mPacket = av_packet_alloc();
  s->mShown = av_frame_alloc();
  s->mNext = av_frame_alloc();
  if (!s->mPacket || !s->mShown || !s->mNext) {
    error = L"out of memory";
    return false;
  }
  mState = std::move(s);

  // The first picture must decode; it is shown at once.
  double first = 0.0;
  const int got = DecodeNext(first);
  if (got <= 0) {
    error = got == 0 ? L"no picture in the clip" : mError;
    mState.reset();
    return false;
  }
  mNextTime = first;
  mHasNext = true;
  AdvanceTo(0.0);
  return true;
}

int CClipDecoder::DecodeNext(double& time) {
  SState& s = *mState;
  int bad = 0;
  for (;;) {
    int r = avcodec_receive_frame(s.mCodec, s.mNext);
    if (r == 0) {
      // The clip starts at its first stamped picture; a picture without a stamp follows the one before.
      const int64_t pts = s.mNext->best_effort_timestamp;
      double t = s.mLastTime < 0.0 ? 0.0 : s.mLastTime + s.mStep;
      if (pts != AV_NOPTS_VALUE && s.mTimeBase > 0.0) {
        const double stamp = static_cast<double>(pts) * s.mTimeBase;
        if (!s.mHaveOrigin) {
          s.mOrigin = stamp - (s.mLastTime < 0.0 ? 0.0 : t);
          s.mHaveOrigin = true;
        }
        t = stamp - s.mOrigin;
      }
      // Times only go forward, and a garbled jump far ahead is taken as the next picture.
      if (s.mLastTime >= 0.0 && (!(t > s.mLastTime) || t > s.mLastTime + kMaxGap)) t = s.mLastTime + s.mStep;
      if (!std::isfinite(t) || t < 0.0) t = s.mLastTime < 0.0 ? 0.0 : s.mLastTime + s.mStep;
      s.mLastTime = t;
      time = t;
      return 1;
    }
    if (r == AVERROR_EOF) return 0;
    if (r != AVERROR(EAGAIN)) {
      if (++bad > kMaxBadPackets) {
        mError = Describe("picture does not decode", r);
        return -1;
      }
      continue;
    }
    if (s.mFlushed) return 0;
    if (s.mPending) {
      // The decoder had no room for this packet before its picture was taken out.
      s.mPending = false;
    } else {
      r = av_read_frame(s.mFormat, s.mPacket);
      if (r < 0) {
        // The end of the file, or a cut or damaged one: what was read is shown, then the clip ends.
        if (r != AVERROR_EOF) mError = Describe("clip cut short", r);
        s.mFlushed = true;
        avcodec_send_packet(s.mCodec, nullptr);
        continue;
      }
      if (s.mPacket->stream_index != s.mStream) {
        av_packet_unref(s.mPacket);
        continue;
      }
    }
    r = avcodec_send_packet(s.mCodec, s.mPacket);
    if (r == AVERROR(EAGAIN) && ++bad <= kMaxBadPackets) {
      s.mPending = true;
      continue;
    }
    av_packet_unref(s.mPacket);
    if (r < 0) {
      if (++bad > kMaxBadPackets) {
        mError = Describe("picture does not decode", r);
        return -1;
      }
    } else {
      bad = 0;
    }
  }
}

int CClipDecoder::AdvanceTo(double position) {
  if (!mState) return 0;
  int passed = 0;
  while (mHasNext && mNextTime <= position) {
    std::swap(mState->mShown, mState->mNext);
    mShownTime = mNextTime;
    ++mFrameIndex;
    ++passed;
    double next = 0.0;
    mHasNext = DecodeNext(next) > 0;
    if (mHasNext) mNextTime = next;
    else mEndTime = mShownTime + mState->mStep;
  }
  return passed;
}

bool CClipDecoder::IsLastFrame() const { return mState && !mHasNext; }

double CClipDecoder::GetLength() const {
  if (!mState) return 0.0;
  if (mEndTime >= 0.0) return mEndTime;
  return std::max(mInfo.mDuration, mNextTime);
}

bool CClipDecoder::CopyPicture(uint8_t* rows, int pitch, int width, int height) {
  if (!mState || mFrameIndex < 0 || !rows || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pitch < width * 4)
    return false;
  SState& s = *mState;
  const AVFrame* f = s.mShown;
  if (f->width <= 0 || f->height <= 0 || !f->data[0]) return false;
  s.mScaler = sws_getCachedContext(s.mScaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), width,
                                   height, AV_PIX_FMT_BGRA, kScaleFlags, nullptr, nullptr, nullptr);
  if (!s.mScaler) return false;
  // The scaler writes into rows of its own, padded for its vector code; only each row's texels are copied out,
  // so the caller's rows (often exactly width x height x 4 bytes) are never written past.
  const int stride = (width * 4 + kScalerSlack + kScalerAlign - 1) / kScalerAlign * kScalerAlign;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height) + kScalerSlack;
  if (bytes > s.mTexelBytes) {
    av_free(s.mTexels);
    s.mTexels = static_cast<uint8_t*>(av_malloc(bytes));
    s.mTexelBytes = s.mTexels ? bytes : 0;
    if (!s.mTexels) return false;
  }
  uint8_t* planes[4] = {s.mTexels, nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  if (sws_scale(s.mScaler, f->data, f->linesize, 0, f->height, planes, strides) != height) return false;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(rows + static_cast<size_t>(y) * static_cast<size_t>(pitch), s.mTexels + static_cast<size_t>(y) * stride,
                rowBytes);
  return true;
}

bool ReadClipInfo(std::span<const uint8_t> bytes, SClipInfo& info, std::wstring& error) {
  CClipDecoder decoder;
  if (!decoder.Open(std::vector<uint8_t>(bytes.begin(), bytes.end()), error)) return false;
  info = decoder.GetInfo();
  return true;
}

}  // namespace qivvideo
