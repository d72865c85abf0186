// The PNG file of a picture on Windows, encoded by the Windows Imaging
// Component (the system's own codecs) instead of libpng.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: the COM and imaging headers need its types.
#include <objbase.h>
#include <wincodec.h>

#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/win32_api_text.h"
#include "fonts/png_codec.h"
#include "fonts/png_image.h"

namespace lumora {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  // Two owners of one pointer would release the same reference twice.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For a creating call to fill. Use it only while nothing is held: an interface already here
  // would be overwritten without a Release.
  T** put() { return &p_; }

 private:
  T* p_ = nullptr;
};

// Encodes image as PNG into the memory stream `stream`. On failure, what
// failed and the system's reason go to err.
bool EncodePng(const RgbImage& image, IStream* stream, std::string& err) {
  // Locals are released in reverse order, so the frame and its options go before the encoder, and
  // the encoder before the factory.
  ComRef<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  ComRef<IWICBitmapEncoder> encoder;
  // Each step runs only while hr is a success. The first failure thus reaches the check at the
  // end, and a pointer that was not filled is not used.
  if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
  ComRef<IWICBitmapFrameEncode> frame;
  ComRef<IPropertyBag2> options;
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), options.put());
  if (SUCCEEDED(hr)) hr = frame->Initialize(options.get());
  if (SUCCEEDED(hr)) {
    hr = frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height));
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // SetPixelFormat may replace format with the nearest one the encoder supports, hence the
  // comparison after the call: the bytes below are laid out for 24-bit BGR alone.
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) {
    err = "the PNG encoder does not take 24-bit pixels";
    return false;
  }
  // The encoder takes blue, green, red.
  std::vector<uint8_t> bgr(image.pixels);
  // Swaps the outer two bytes of a pixel: red FF 00 00 becomes 00 00 FF. It works on a copy
  // because image belongs to the caller.
  for (size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  // Rows are packed without padding, as in RgbImage: 40 pixels take 120 bytes.
  const UINT stride = static_cast<UINT>(image.width) * 3;
  if (SUCCEEDED(hr)) {
    hr = frame->WritePixels(static_cast<UINT>(image.height), stride, static_cast<UINT>(bgr.size()),
                            bgr.data());
  }
  // The frame must be committed before the encoder, which then completes the PNG in the stream.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) {
    err = Win32ErrorText(static_cast<DWORD>(hr));
    return false;
  }
  return true;
}

// The bytes written into a memory stream.
bool StreamBytes(IStream* stream, Bytes& bytes, std::string& err) {
  STATSTG stat{};
  HGLOBAL memory = nullptr;
  // The memory block can be larger than what was written, so the length comes from the stream's
  // own size and not from the block.
  HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
  // The handle still belongs to the stream, so it is unlocked below but not freed.
  if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream, &memory);
  const void* data = SUCCEEDED(hr) ? GlobalLock(memory) : nullptr;
  if (data == nullptr) {
    // When hr is a success the lock is what failed, and its reason is in GetLastError.
    err = Win32ErrorText(FAILED(hr) ? static_cast<DWORD>(hr) : GetLastError());
    return false;
  }
  bytes.assign(static_cast<const char*>(data), static_cast<size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return true;
}

// Decodes the PNG bytes data into image as 8-bit RGB (COM is initialised).
bool DecodeWithWic(const Bytes& data, RgbImage& image, std::string& err) {
  ComRef<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  ComRef<IWICStream> stream;
  if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
  if (SUCCEEDED(hr)) {
    // The stream reads data in place, without a copy, so data must outlive it; the const_cast only
    // satisfies the parameter type.
    hr = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                      static_cast<DWORD>(data.size()));
  }
  ComRef<IWICBitmapDecoder> decoder;
  if (SUCCEEDED(hr)) {
    hr = factory->CreateDecoderFromStream(stream.get(), &GUID_ContainerFormatPng,
                                          WICDecodeMetadataCacheOnDemand, decoder.put());
  }
  ComRef<IWICBitmapFrameDecode> frame;
  if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
  ComRef<IWICFormatConverter> converter;
  if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(converter.put());
  if (SUCCEEDED(hr)) {
    // Brings whatever pixel format the file has to 24-bit BGR, so the code below handles a single
    // layout. The target has no palette, hence the null.
    hr = converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                               nullptr, 0.0, WICBitmapPaletteTypeCustom);
  }
  UINT width = 0, height = 0;
  if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
  if (SUCCEEDED(hr)) {
    // Checked before the pixel buffer is made. Success leaves err empty.
    if (err = PngSizeProblem(width, height); !err.empty()) return false;
  }
  // After an earlier failure both sides are still 0, so this is an empty picture and the failure
  // is reported below.
  RgbImage read(static_cast<int>(width), static_cast<int>(height));
  if (SUCCEEDED(hr)) {
    // A null rectangle means the whole picture; rows are packed at width * 3 bytes.
    hr = converter->CopyPixels(nullptr, width * 3, static_cast<UINT>(read.pixels.size()),
                               read.pixels.data());
  }
  if (FAILED(hr)) {
    err = Win32ErrorText(static_cast<DWORD>(hr));
    return false;
  }
  // The decoder gives blue, green, red.
  for (size_t i = 0; i + 2 < read.pixels.size(); i += 3)
    std::swap(read.pixels[i], read.pixels[i + 2]);
  image = std::move(read);
  return true;
}

}  // namespace

bool DecodePng(const Bytes& data, RgbImage& image, std::string& reason) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // The COM references live inside this call, so they are released before CoUninitialize.
  const bool ok = DecodeWithWic(data, image, reason);
  // S_FALSE counts as a success and needs its matching CoUninitialize. A thread already in another
  // mode gives a failure, which must not be matched.
  if (SUCCEEDED(init)) CoUninitialize();
  return ok;
}

bool WritePngFile(const std::string& path, const RgbImage& image, std::string& err) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width * image.height) * 3) {
    err = "cannot write picture " + path + ": the picture is empty or malformed";
    return false;
  }
  // S_FALSE (already initialised) and a thread in another mode both leave COM usable.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const bool uninit = SUCCEEDED(init);
  Bytes encoded;
  std::string reason;
  bool ok = false;
  {
    // The inner block ends the stream's life before CoUninitialize below.
    ComRef<IStream> stream;
    // TRUE makes the stream free its memory on its last release, which is why StreamBytes copies
    // the bytes out.
    const HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(hr)) {
      reason = Win32ErrorText(static_cast<DWORD>(hr));
    } else {
      // StreamBytes runs only after a successful encoding, so reason comes from the step that
      // failed.
      ok = EncodePng(image, stream.get(), reason) && StreamBytes(stream.get(), encoded, reason);
    }
  }
  if (uninit) CoUninitialize();
  if (!ok) {
    err = "cannot encode picture " + path + ": " + reason;
    return false;
  }
  return WriteFileAtomic(path, encoded, err);
}

}  // namespace lumora
