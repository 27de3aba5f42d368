#pragma once

#include <QStringView>

#include <array>
#include <cstdint>

// Constant tables of the lunar calendar, kept in their stored order.
namespace lunar {

// One entry per lunar year 1900..2100: bits 15..4 flag the 30-day months 1..12, bits 3..0
// hold the leap month (0xF: no leap month, and the previous year's leap month has 30 days).
extern const std::array<std::uint32_t, 201> lunarInfo;

extern const std::array<QStringView, 10> Gan;
extern const std::array<QStringView, 12> Zhi;
extern const std::array<QStringView, 12> Animals;
extern const std::array<QStringView, 11> nStr1;
extern const std::array<QStringView, 5> nStr2;
extern const std::array<QStringView, 13> monthName;
extern const std::array<QStringView, 24> solarTerm;

// Minutes from the start of the solar year to each term, in the order of solarTerm.
extern const std::array<int, 24> sTermInfo;

// "mmdd", a marker ('*' public holiday, ' ' observance), then the name(s).
extern const std::array<QStringView, 94> sFtv;
extern const std::array<QStringView, 10> lFtv;

} // namespace lunar
