#pragma once

// Shared checks of the profile reading and writing tests: saving to bytes, comparing two
// profiles in the model and through lcms2, and small profiles around one tag.

#include "cmm/profile/cprofile.h"
#include "cmm/profile/profiletestutil.h"
#include "support/criticalcapture.h"

#include <QByteArray>
#include <QString>

namespace ProfileTest {

using MessageCapture = Nuvra::Test::CriticalCapture;

// The saved bytes; empty when saving failed (ok, when given, tells which).
QByteArray saveToBytes(const Nuvra::CMM::cProfile& p, bool* ok = nullptr);

// An lcms2 profile handle (cmsHPROFILE) opened from bytes, closed on scope exit. The handle is
// kept untyped so that lcms2's macros stay out of the files that include this header.
struct LcmsProfile
{
    void* h = nullptr;
    explicit LcmsProfile(const QByteArray& bytes);
    ~LcmsProfile();
    LcmsProfile(const LcmsProfile&) = delete;
    LcmsProfile& operator=(const LcmsProfile&) = delete;
};

// MD5 over the profile with flags, rendering intent and profile ID zeroed, computed with Qt's
// own MD5 (independent of the code under test).
QByteArray independentProfileID(QByteArray bytes);

// Header fields and every tag, compared in the model.
void expectSameProfile(const Nuvra::CMM::cProfile& a, const Nuvra::CMM::cProfile& b);

// Colours through lcms2 from each profile to Lab: the profile we wrote must convert exactly like
// the original (skipped for classes lcms cannot use as input).
void expectSameLcmsTransform(const QByteArray& original, const QByteArray& saved);

// Tag entries of a saved profile: offsets multiples of 4, padding zero, sizes without padding.
void expectTidyTagTable(const QByteArray& bytes);

// A profile of a description and a white point.
QByteArray minimalProfile();
// A profile of a description and the given tag.
QByteArray withTag(uint32_t signature, const QByteArray& data, uint32_t version = 0x02300000);

} // namespace ProfileTest
