/*
 * Writes an uncompressed IYUV video as an AVI file. Open writes a provisional header with no
 * frames. Each WriteFrame converts a BGR picture into the reused frame_ buffer and appends it as a
 * "00dc" chunk in the movi list, recording its offset in index_. Finish appends the idx1 index,
 * seeks back and overwrites the header with the final counts and sizes. Errors stick: after the
 * first failed write, every later Put returns false, and Finish hands back the first errno.
 */
#include "export/avi_writer.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "export/file_replace.h"
#include "export/iyuv_convert.h"
#include "platform/little_endian.h"

namespace {

constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kIndexEntry = 16;
constexpr uint32_t kMainHeaderBytes = 56;
constexpr uint32_t kStreamHeaderBytes = 56;
constexpr uint32_t kStreamFormatBytes = 40;
// The "strl" tag plus the strh and strf chunks with their 8-byte headers: 4 + 64 + 48 = 116 bytes.
constexpr uint32_t kStreamListBytes = 4 + (kChunkHeader + kStreamHeaderBytes) + (kChunkHeader + kStreamFormatBytes);
// The "hdrl" tag, the avih chunk and the whole strl list: 4 + 64 + 124 = 192. The assert then
// checks 12 (RIFF, size, "AVI ") + 200 + 12 (the movi list header) = 224.
constexpr uint32_t kHeaderListBytes = 4 + (kChunkHeader + kMainHeaderBytes) + (kChunkHeader + kStreamListBytes);
static_assert(kAviHeaderBytes == 12 + (kChunkHeader + kHeaderListBytes) + 12);

uint32_t FrameBytes(const AviStreamInfo& info) {
  return static_cast<uint32_t>(IyuvFrameBytes(info.width, info.height));
}

// What a player should be ready to hold of one frame: the picture as 24-bit.
uint32_t SuggestedBufferSize(const AviStreamInfo& info) {
  // For example, 352 × 288 gives 304128 bytes.
  return static_cast<uint32_t>(info.width) * static_cast<uint32_t>(info.height) * 3;
}

// A chunk's data is padded to an even length.
uint32_t Padded(uint32_t bytes) { return bytes + (bytes & 1); }

void AddListHeader(LeWriter& out, uint32_t list_bytes, const char (&type)[5]) {
  out.Tag("LIST");
  out.U32(list_bytes);
  out.Tag(type);
}

void AddMainHeader(LeWriter& out, const AviStreamInfo& info) {
  const uint32_t fps = static_cast<uint32_t>(info.frames_per_second);
  out.Tag("avih");
  out.U32(kMainHeaderBytes);
  // Rounded to the nearest microsecond: 15 fps gives (1000000 + 7) / 15 = 66667. Open guarantees
  // fps is at least 1, so there is no division by zero.
  out.U32((1000000 + fps / 2) / fps);  // microseconds per frame
  out.U32(FrameBytes(info) * fps);     // most bytes per second
  out.U32(0);                          // padding granularity
  out.U32(kAviHasIndex);               // flags
  out.U32(info.frame_count);           // total frames
  out.U32(0);                          // initial frames
  out.U32(1);                          // streams
  out.U32(SuggestedBufferSize(info));
  out.U32(static_cast<uint32_t>(info.width));
  out.U32(static_cast<uint32_t>(info.height));
  out.Zeros(16);  // reserved
}

void AddStreamHeader(LeWriter& out, const AviStreamInfo& info) {
  out.Tag("strh");
  out.U32(kStreamHeaderBytes);
  out.Tag("vids");  // type
  out.Tag("IYUV");  // handler
  out.U32(0);       // flags
  out.U16(0);       // priority
  out.U16(0);       // language
  out.U32(0);       // initial frames
  out.U32(kAviScale);
  out.U32(static_cast<uint32_t>(info.frames_per_second) * kAviScale);  // rate
  out.U32(0);                                                          // start
  out.U32(info.frame_count);                                           // length
  out.U32(SuggestedBufferSize(info));
  out.U32(10000);  // quality
  out.U32(0);      // sample size 0: one frame per chunk
  out.U16(0);      // frame rectangle: left, top, right, bottom
  out.U16(0);
  out.U16(static_cast<uint16_t>(info.width));
  out.U16(static_cast<uint16_t>(info.height));
}

// A BITMAPINFOHEADER for the IYUV frames.
void AddStreamFormat(LeWriter& out, const AviStreamInfo& info) {
  out.Tag("strf");
  out.U32(kStreamFormatBytes);
  out.U32(kStreamFormatBytes);  // header size
  out.U32(static_cast<uint32_t>(info.width));
  out.U32(static_cast<uint32_t>(info.height));
  out.U16(1);   // planes
  out.U16(12);  // bits per pixel
  out.Tag("IYUV");
  out.U32(FrameBytes(info));  // image size
  out.U32(3937);              // 100 dots per inch, both ways
  out.U32(3937);
  out.U32(0);  // colours used
  out.U32(0);  // colours important
}

}  // namespace

std::vector<uint8_t> BuildAviHeader(const AviStreamInfo& info) {
  // Everything after the RIFF size field: "AVI ", the hdrl list, the movi list with its tag and
  // chunks, and idx1 with one 16-byte entry per frame. At Open both counts are 0, so the size
  // covers only empty lists until Finish rebuilds it.
  const uint32_t riff_bytes = 4 + (kChunkHeader + kHeaderListBytes) + (kChunkHeader + 4 + info.movi_bytes) +
                              (kChunkHeader + kIndexEntry * info.frame_count);
  LeWriter out(kAviHeaderBytes);
  out.Tag("RIFF");
  out.U32(riff_bytes);
  out.Tag("AVI ");
  AddListHeader(out, kHeaderListBytes, "hdrl");
  AddMainHeader(out, info);
  AddListHeader(out, kStreamListBytes, "strl");
  AddStreamHeader(out, info);
  AddStreamFormat(out, info);
  // The movi list size counts its own "movi" tag as well as the chunks.
  AddListHeader(out, 4 + info.movi_bytes, "movi");
  return out.Take();
}

bool IsAviFrameSize(int width, int height) {
  return width >= 1 && width <= kAviMaxSide && height >= 1 && height <= kAviMaxSide;
}

AviWriter::~AviWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void AviWriter::Fail() {
  // Only the first failure's errno is kept, with EIO when the failing call left errno at 0.
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool AviWriter::Put(const void* data, std::size_t bytes) {
  if (failed_ || file_ == nullptr) return false;
  if (bytes != 0 && !PutAll(file_, data, bytes)) Fail();
  return !failed_;
}

bool AviWriter::Open(const std::string& path, int frames_per_second, int width, int height) {
  // Refuses to reopen while a file is open, so the current file and its state are left alone.
  if (file_ != nullptr) return false;
  if (!IsAviFrameSize(width, height) || frames_per_second < 1 || frames_per_second > kAviMaxFramesPerSecond) {
    return false;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  failed_ = false;
  error_ = 0;
  info_ = AviStreamInfo{width, height, frames_per_second, 0, 0};
  frame_.assign(IyuvFrameBytes(width, height), 0);
  have_frame_ = false;
  index_.clear();
  std::vector<uint8_t> header = BuildAviHeader(info_);
  return Put(header.data(), header.size());
}

bool AviWriter::AppendChunk(const uint8_t* data, std::size_t bytes) {
  const uint32_t size = static_cast<uint32_t>(bytes);
  // Checks the movi data and the whole index, including this chunk's new entry, against what a
  // 32-bit RIFF size can still hold beside the header. The check fails the writer for good rather
  // than writing sizes that wrap.
  const uint64_t grown = uint64_t{info_.movi_bytes} + kChunkHeader + Padded(size) + kIndexEntry * (index_.size() + 1);
  // RIFF sizes are 32 bits; a clip never comes near, but a file must never lie.
  if (grown > std::numeric_limits<uint32_t>::max() - kAviHeaderBytes) failed_ = true;
  if (failed_) return false;
  LeWriter head(kChunkHeader);
  head.Tag("00dc");
  head.U32(size);
  if (!Put(head.bytes().data(), head.size()) || !Put(data, bytes)) return false;
  // An odd-sized chunk gets one zero byte so the next chunk starts on an even offset; movi_bytes
  // counts that byte through Padded.
  if ((size & 1) != 0) {
    const uint8_t pad = 0;
    if (!Put(&pad, 1)) return false;
  }
  // idx1 offsets count from the 'movi' tag, 4 bytes before the list's first chunk.
  index_.push_back(4 + info_.movi_bytes);
  info_.movi_bytes += kChunkHeader + Padded(size);
  return true;
}

bool AviWriter::PadTo(uint32_t count) {
  if (file_ == nullptr) return false;
  // Before any real frame, gaps are filled with black. Once a frame has been written, frame_ still
  // holds the last converted picture, so skipped indices repeat it.
  if (!have_frame_ && index_.size() < count) {
    // Black in limited range: Y 16, U and V 128.
    const std::size_t luma = static_cast<std::size_t>(info_.width) * static_cast<std::size_t>(info_.height);
    std::fill(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(luma), uint8_t{16});
    std::fill(frame_.begin() + static_cast<std::ptrdiff_t>(luma), frame_.end(), uint8_t{128});
    have_frame_ = true;
  }
  while (index_.size() < count) {
    if (!AppendChunk(frame_.data(), frame_.size())) return false;
  }
  return true;
}

bool AviWriter::WriteFrame(uint32_t index, const uint8_t* bgr, std::size_t bytes) {
  if (file_ == nullptr || bgr == nullptr) return false;
  const std::size_t expected = static_cast<std::size_t>(info_.width) * static_cast<std::size_t>(info_.height) * 3;
  // Indices must only grow: an index already written is rejected, and a jump ahead is filled by
  // PadTo first.
  if (bytes != expected || index < index_.size()) return false;
  if (!PadTo(index)) return false;
  BgrToIyuv(bgr, info_.width, info_.height, frame_.data());
  have_frame_ = true;
  return AppendChunk(frame_.data(), frame_.size());
}

bool AviWriter::Finish() {
  if (file_ == nullptr) return false;
  // The final count includes padded frames, and it is set before the header is rebuilt so that
  // avih, strh and riff_bytes all agree with idx1.
  info_.frame_count = static_cast<uint32_t>(index_.size());
  LeWriter index(kChunkHeader + kIndexEntry * index_.size());
  index.Tag("idx1");
  index.U32(kIndexEntry * info_.frame_count);
  const uint32_t frame_bytes = FrameBytes(info_);
  for (uint32_t offset : index_) {
    index.Tag("00dc");
    index.U32(kAviKeyFrame);
    index.U32(offset);
    index.U32(frame_bytes);
  }
  // The return values here are not needed, since a failure is recorded in failed_ and shows in
  // Finish's result.
  Put(index.bytes().data(), index.size());
  std::vector<uint8_t> header = BuildAviHeader(info_);
  // The seek is skipped once the writer has failed, and the Put that follows then does nothing.
  if (!failed_ && std::fseek(file_, 0, SEEK_SET) != 0) Fail();
  Put(header.data(), header.size());
  if (std::fflush(file_) != 0) Fail();
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
  // fflush and fclose can overwrite errno, so the first saved error is put back for the caller.
  if (error_ != 0) errno = error_;
  return !failed_;
}
