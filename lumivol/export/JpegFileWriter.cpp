/*
 * Compresses the planned window of a picture into a temporary file and puts it in place of the
 * target only once the whole JPEG is written. WriteJpegFile checks the input, owns the buffers and
 * the file, and lends them to Compress, which asks JpegPictureRow for one row at a time. libjpeg
 * fills the output buffer and calls the destination functions to empty it. A fatal libjpeg error
 * jumps back into Compress, which then returns false. The reason comes from the errno kept by
 * Flush, from libjpeg's message or from the file's own text.
 */
#include "lumivol/export/JpegFileWriter.h"

#include "platform/FileDescriptor.h"
#include "platform/FileReplacement.h"
#include "platform/SystemError.h"

#include <QByteArray>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace lumivol {

namespace {

// libjpeg reports a fatal error by calling error_exit, whose default ends the process;
// this one keeps the message and jumps back to the encoder.
struct ErrorTrap {
    // Has to stay the first member: libjpeg hands back only a pointer to this struct, and
    // TrapError casts it to the whole ErrorTrap.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void TrapError(j_common_ptr info)
{
    ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// A destination that writes its buffer to a file descriptor whenever it fills; a
// failed write keeps errno and becomes libjpeg's write error.
struct FileDestination {
    // First member for the same reason: the callbacks cast c->dest back to FileDestination.
    jpeg_destination_mgr manager;
    int fd;
    int error;
    uint8_t* buffer;
    size_t size;
};

bool Flush(FileDestination* d, size_t bytes)
{
    // fromRawData wraps the buffer without copying it. The wrapper is gone once Flush returns, so
    // the callers' ERREXIT does not jump over its destructor.
    const QByteArray piece = QByteArray::fromRawData(reinterpret_cast<const char*>(d->buffer), qsizetype(bytes));
    if (platform::writeAll(d->fd, piece))
        return true;
    // A failure that leaves errno at 0 is stored as EIO, because WriteJpegFile takes an error of 0
    // to mean that no write failed.
    d->error = errno != 0 ? errno : EIO;
    return false;
}

void InitDestination(j_compress_ptr c)
{
    FileDestination* d = reinterpret_cast<FileDestination*>(c->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = d->size;
}

boolean EmptyDestination(j_compress_ptr c)
{
    FileDestination* d = reinterpret_cast<FileDestination*>(c->dest);
    // The buffer is full when libjpeg calls this, so its whole size is written, whatever
    // free_in_buffer says.
    if (!Flush(d, d->size))
        ERREXIT(c, JERR_FILE_WRITE);
    InitDestination(c);
    return TRUE;
}

void TermDestination(j_compress_ptr c)
{
    FileDestination* d = reinterpret_cast<FileDestination*>(c->dest);
    // Only the used part is left to write: with 262144 bytes of buffer and 262000 still free, the
    // last 144.
    if (!Flush(d, d->size - d->manager.free_in_buffer))
        ERREXIT(c, JERR_FILE_WRITE);
}

struct Job {
    const DisplayPictureRef* source;
    const JpegLayout* layout;
    uint8_t* scratch;
};

void Configure(jpeg_compress_struct& c, const Job& job)
{
    c.image_width = JDIMENSION(job.layout->width);
    c.image_height = JDIMENSION(job.layout->height);
    c.input_components = job.source->bytesPerPixel;
    c.in_color_space = job.source->bytesPerPixel == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    // Derives its settings from in_color_space, so that is set before it; it also fills comp_info,
    // so the sampling factors are set after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    // 2 x 2 chroma: the luminance samples twice as densely both ways.
    c.comp_info[0].h_samp_factor = 2;
    c.comp_info[0].v_samp_factor = 2;
    c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
    c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    c.write_JFIF_header = TRUE;
}

// Runs the whole compression. No object with a destructor lives in this frame, so the
// jump back from TrapError skips nothing; false with the message in the trap.
bool Compress(const Job& job, ErrorTrap& trap, FileDestination& destination)
{
    jpeg_compress_struct c;
    c.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = TrapError;
    trap.manager.output_message = IgnoreMessage;
    // Returns 0 when the trap is set and 1 when TrapError jumps here. It has to come before the
    // first libjpeg call that can fail, or the jump would have no target.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyDestination;
    destination.manager.term_destination = TermDestination;
    c.dest = &destination.manager;
    Configure(c, job);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The row may point straight into the view's picture. The cast only satisfies libjpeg's
        // type; the encoder reads the row and does not change it.
        JSAMPROW row = const_cast<JSAMPROW>(JpegPictureRow(*job.source, *job.layout, int(c.next_scanline), job.scratch));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

bool Usable(const DisplayPictureRef& source, const JpegLayout& layout)
{
    return source.pixels && (source.bytesPerPixel == 3 || source.bytesPerPixel == 4) && layout.width > 0
           && layout.height > 0 && layout.left >= 0 && layout.top >= 0;
}

}  // namespace

bool WriteJpegFile(const QString& path, const DisplayPictureRef& source, const JpegLayout& layout, QString* reason)
{
    if (!Usable(source, layout)) {
        if (reason)
            *reason = QStringLiteral("The picture is empty.");
        return false;
    }
    platform::FileReplacement file(path, platform::FileReplacement::Durability::Unflushed);
    if (!file.create()) {
        if (reason)
            *reason = file.errorText();
        return false;
    }
    // 256 KiB of output between two writes to the file.
    std::vector<uint8_t> buffer(size_t(1) << 18);
    std::vector<uint8_t> scratch(size_t(layout.width) * size_t(source.bytesPerPixel));
    FileDestination destination{{}, file.descriptor(), 0, buffer.data(), buffer.size()};
    ErrorTrap trap{};
    const Job job{&source, &layout, scratch.data()};
    if (Compress(job, trap, destination) && file.commit())
        return true;
    // The kept errno goes first, since libjpeg's own message for a failed write does not name the
    // cause. With no error and an empty message the compression succeeded, so it was the commit
    // that failed.
    if (reason) {
        *reason = destination.error != 0 ? platform::systemErrorText(platform::windowsErrorFromErrno(destination.error)).trimmed()
                  : trap.message[0] != 0 ? QString::fromLocal8Bit(trap.message)
                                         : file.errorText();
    }
    return false;
}

}  // namespace lumivol
