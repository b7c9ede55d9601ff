#pragma once
// libxlsxwriter and libzip, taken when a workbook is first written or read
// (platform/dynlib): the program does not load them, nor libcrypto, libbz2
// and the other libraries they bring, before its login window. Their headers
// still give the types and constants.
#include "platform/dynlib/LazyLibrary.h"

#include <QString>
#include <xlsxwriter.h>
#include <zip.h>

namespace vt::office {

#define VT_XLSXWRITER_FUNCTIONS(X)                                                                                     \
    X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_close) X(lxw_workbook_free)       \
    X(lxw_strerror) X(format_set_bold) X(format_set_font_size) X(format_set_align) X(format_set_top)                 \
    X(format_set_bottom) X(format_set_left) X(format_set_right) X(format_set_pattern) X(format_set_bg_color)         \
    X(format_set_num_format) X(worksheet_write_string) X(worksheet_write_number) X(worksheet_write_blank)            \
    X(worksheet_set_column) X(worksheet_merge_range)

#define VT_ZIP_FUNCTIONS(X)                                                                                            \
    X(zip_open) X(zip_close) X(zip_discard) X(zip_stat) X(zip_fopen) X(zip_fread) X(zip_fclose) X(zip_name_locate)   \
    X(zip_source_buffer) X(zip_source_free) X(zip_file_replace) X(zip_delete) X(zip_strerror)

struct XlsxwriterApi {
    static constexpr const char *soname = VT_LIBXLSXWRITER_SONAME;
    VT_XLSXWRITER_FUNCTIONS(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_XLSXWRITER_FUNCTIONS)
};

struct ZipApi {
    static constexpr const char *soname = VT_LIBZIP_SONAME;
    VT_ZIP_FUNCTIONS(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_ZIP_FUNCTIONS)
};

inline const dynlib::Table<XlsxwriterApi> &xlsxwriter() { return dynlib::loaded<XlsxwriterApi>(); }
inline const dynlib::Table<ZipApi> &libzip() { return dynlib::loaded<ZipApi>(); }

// What a workbook's writing or reading answers when its library could not be
// loaded.
inline QString librariesMissingText()
{
    return QStringLiteral("无法载入电子表格所需的程序库（libxlsxwriter、libzip）");
}

} // namespace vt::office
