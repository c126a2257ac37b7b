/*
 * Maps errno values onto the I/O error codes of the message table. Several errno values share a
 * code; EACCES, EPERM, EROFS and EISDIR all give 5.
 */
#include "common/report/error_codes.h"

#include <cerrno>

namespace tabs {

int SystemErrorCode(int error_number) {
  switch (error_number) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EBUSY:
    case ETXTBSY: return 32;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ENOSPC:
    // A full disk and an exceeded quota both give 112, which the table words only as "E/A-Fehler
    // 112".
    case EDQUOT: return 112;
    case ENAMETOOLONG: return 206;
    case EFBIG: return 223;
    case ELOOP: return 1921;
    default: return 1117;  // EIO and everything without a closer meaning
  }
}

}  // namespace tabs
