// The capture filter double's classes. One filter, three ways of behaving, so
// that discovery can meet each case a camera's filter can present: the
// filter as the camera's own, one without the camera's private interface,
// and one whose device cannot be opened.
#pragma once

#include <windows.h>

// {CEA52EE3-98C6-4A24-8D82-3CC1417E6088}
inline constexpr GUID CLSID_KsCamFilter = {0xcea52ee3, 0x98c6, 0x4a24, {0x8d, 0x82, 0x3c, 0xc1, 0x41, 0x7e, 0x60, 0x88}};
// {BC467310-7ABF-47BA-96EC-4802D4D2A368}
inline constexpr GUID CLSID_KsCamFilterWithoutInterface = {
    0xbc467310, 0x7abf, 0x47ba, {0x96, 0xec, 0x48, 0x02, 0xd4, 0xd2, 0xa3, 0x68}};
// {3CD433B0-CCD4-4026-BC35-1077143B0703}
inline constexpr GUID CLSID_KsCamFilterWithoutDevice = {
    0x3cd433b0, 0xccd4, 0x4026, {0xbc, 0x35, 0x10, 0x77, 0x14, 0x3b, 0x07, 0x03}};

// Exported by the filter's DLL: filter objects and private interfaces still
// referenced in this process. A caller that released everything sees 0.
using KsCamLiveReferencesFunction = LONG(WINAPI*)();
inline constexpr char kKsCamLiveReferencesExport[] = "KsCamLiveReferences";
