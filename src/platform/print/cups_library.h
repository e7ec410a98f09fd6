#pragma once
// The print service's client library (libcups), opened when the first printout needs it rather
// than with the program: it brings a dozen libraries more (TLS, Kerberos, service discovery)
// whose loading would delay the first window. Only the print service's calls include this file.
//
// Each function of the library the program calls is an entry of a table filled when the library
// is opened; below, each name stands for its entry, so that the calls read as the library's
// own. They may be made only once cupsLibrary() has said the library is there.
#include <QString>

#include <cups/cups.h>
#include <cups/pwg.h>

#define KIV_CUPS_FUNCTIONS(F)                                                                                          \
    F(cupsAddOption)                                                                                                   \
    F(cupsCancelJob2)                                                                                                  \
    F(cupsCreateJob)                                                                                                   \
    F(cupsDoRequest)                                                                                                   \
    F(cupsEncryption)                                                                                                  \
    F(cupsFinishDocument)                                                                                              \
    F(cupsFreeDests)                                                                                                   \
    F(cupsFreeJobs)                                                                                                    \
    F(cupsFreeOptions)                                                                                                 \
    F(cupsGetJobs2)                                                                                                    \
    F(cupsGetNamedDest)                                                                                                \
    F(cupsLastError)                                                                                                   \
    F(cupsLastErrorString)                                                                                             \
    F(cupsParseOptions)                                                                                                \
    F(cupsServer)                                                                                                      \
    F(cupsSetPasswordCB2)                                                                                              \
    F(cupsSetServer)                                                                                                   \
    F(cupsStartDocument)                                                                                               \
    F(cupsUser)                                                                                                        \
    F(cupsWriteRequestData)                                                                                            \
    F(httpAssembleURIf)                                                                                                \
    F(httpClose)                                                                                                       \
    F(httpConnect2)                                                                                                    \
    F(httpError)                                                                                                       \
    F(httpGetFd)                                                                                                       \
    F(httpSetTimeout)                                                                                                  \
    F(ippAddString)                                                                                                    \
    F(ippAddStrings)                                                                                                   \
    F(ippDelete)                                                                                                       \
    F(ippFindAttribute)                                                                                                \
    F(ippFindNextAttribute)                                                                                            \
    F(ippGetCollection)                                                                                                \
    F(ippGetCount)                                                                                                     \
    F(ippGetInteger)                                                                                                   \
    F(ippGetString)                                                                                                    \
    F(ippNewRequest)                                                                                                   \
    F(ippPort)                                                                                                         \
    F(pwgMediaForLegacy)                                                                                               \
    F(pwgMediaForPPD)                                                                                                  \
    F(pwgMediaForPWG)                                                                                                  \
    F(pwgMediaForSize)

namespace kiv::printservice {

struct CupsLibrary {
#define KIV_CUPS_ENTRY(name) decltype(&::name) name = nullptr;
    KIV_CUPS_FUNCTIONS(KIV_CUPS_ENTRY)
#undef KIV_CUPS_ENTRY
};

// The library, opened on the first call (once, whatever the thread); null when it cannot be
// opened or lacks a function, and cupsLibraryError() then tells why in the system's words.
const CupsLibrary* cupsLibrary();
QString cupsLibraryError();
// Whether it could not be opened because no file of its name is found: it is not installed.
bool cupsLibraryMissing();
// Its file name, as it is looked for ("libcups.so.2").
QString cupsLibraryName();

// The library once cupsLibrary() has returned it.
inline const CupsLibrary& cups()
{
    return *cupsLibrary();
}

} // namespace kiv::printservice

#ifndef KIV_CUPS_LIBRARY_ITSELF // the file that fills the table names the library's functions
#define cupsAddOption (::kiv::printservice::cups().cupsAddOption)
#define cupsCancelJob2 (::kiv::printservice::cups().cupsCancelJob2)
#define cupsCreateJob (::kiv::printservice::cups().cupsCreateJob)
#define cupsDoRequest (::kiv::printservice::cups().cupsDoRequest)
#define cupsEncryption (::kiv::printservice::cups().cupsEncryption)
#define cupsFinishDocument (::kiv::printservice::cups().cupsFinishDocument)
#define cupsFreeDests (::kiv::printservice::cups().cupsFreeDests)
#define cupsFreeJobs (::kiv::printservice::cups().cupsFreeJobs)
#define cupsFreeOptions (::kiv::printservice::cups().cupsFreeOptions)
#define cupsGetJobs2 (::kiv::printservice::cups().cupsGetJobs2)
#define cupsGetNamedDest (::kiv::printservice::cups().cupsGetNamedDest)
#define cupsLastError (::kiv::printservice::cups().cupsLastError)
#define cupsLastErrorString (::kiv::printservice::cups().cupsLastErrorString)
#define cupsParseOptions (::kiv::printservice::cups().cupsParseOptions)
#define cupsServer (::kiv::printservice::cups().cupsServer)
#define cupsSetPasswordCB2 (::kiv::printservice::cups().cupsSetPasswordCB2)
#define cupsSetServer (::kiv::printservice::cups().cupsSetServer)
#define cupsStartDocument (::kiv::printservice::cups().cupsStartDocument)
#define cupsUser (::kiv::printservice::cups().cupsUser)
#define cupsWriteRequestData (::kiv::printservice::cups().cupsWriteRequestData)
#define httpAssembleURIf (::kiv::printservice::cups().httpAssembleURIf)
#define httpClose (::kiv::printservice::cups().httpClose)
#define httpConnect2 (::kiv::printservice::cups().httpConnect2)
#define httpError (::kiv::printservice::cups().httpError)
#define httpGetFd (::kiv::printservice::cups().httpGetFd)
#define httpSetTimeout (::kiv::printservice::cups().httpSetTimeout)
#define ippAddString (::kiv::printservice::cups().ippAddString)
#define ippAddStrings (::kiv::printservice::cups().ippAddStrings)
#define ippDelete (::kiv::printservice::cups().ippDelete)
#define ippFindAttribute (::kiv::printservice::cups().ippFindAttribute)
#define ippFindNextAttribute (::kiv::printservice::cups().ippFindNextAttribute)
#define ippGetCollection (::kiv::printservice::cups().ippGetCollection)
#define ippGetCount (::kiv::printservice::cups().ippGetCount)
#define ippGetInteger (::kiv::printservice::cups().ippGetInteger)
#define ippGetString (::kiv::printservice::cups().ippGetString)
#define ippNewRequest (::kiv::printservice::cups().ippNewRequest)
#define ippPort (::kiv::printservice::cups().ippPort)
#define pwgMediaForLegacy (::kiv::printservice::cups().pwgMediaForLegacy)
#define pwgMediaForPPD (::kiv::printservice::cups().pwgMediaForPPD)
#define pwgMediaForPWG (::kiv::printservice::cups().pwgMediaForPWG)
#define pwgMediaForSize (::kiv::printservice::cups().pwgMediaForSize)
#endif
