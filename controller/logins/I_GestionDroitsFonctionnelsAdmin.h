// The functional rights of the administrators, as the product applications
// and the console see them: a record of 133 Booleans per user group, each
// field standing for one right of the group's stored set
// (EnsembleDroitsFonctionnels.h) through the fixed table below. Fields 122
// and 123 have no right: they read false and are never stored. Rights
// without a field are lost on the way to the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "controller/logins/EnsembleDroitsFonctionnels.h"
#include "framework/objets/Interface.h"

namespace ql {

inline constexpr size_t kNombreChampsDroitsFonctionnels = 133;
using TypeDetailDroitsFonctionnels = std::array<bool, kNombreChampsDroitsFonctionnels>;

// The right to change the password of other users (right 220).
inline constexpr size_t kChampDroitModifMdPUtilisateurs = 111;
// The right of a field that has none.
inline constexpr int16_t kChampSansDroit = -1;

// The right of each field, in field order.
inline constexpr std::array<int16_t, kNombreChampsDroitsFonctionnels> kDroitsChampsFonctionnels = [] {
  // Runs of consecutive fields holding consecutive rights: first field, last
  // field, right of the first.
  constexpr struct {
    int16_t Premier, Dernier, Droit;
  } kPlages[] = {
      {0, 0, 1},       {1, 3, 3},       {4, 4, 100},     {5, 5, 102},     {6, 6, 101},     {7, 10, 50},
      {11, 16, 6},     {17, 17, 192},   {18, 18, 182},   {19, 19, 181},   {20, 28, 12},    {29, 29, 190},
      {30, 36, 21},    {37, 37, 33},    {38, 38, 28},    {39, 39, 103},   {40, 40, 55},    {41, 43, 30},
      {44, 47, 56},    {48, 49, 34},    {50, 50, 42},    {51, 51, 67},    {52, 52, 60},    {53, 53, 68},
      {54, 58, 61},    {59, 63, 36},    {64, 64, 191},   {65, 65, 66},    {66, 66, 41},    {67, 67, 69},
      {68, 71, 43},    {72, 72, 153},   {73, 73, 47},    {74, 74, 70},    {75, 76, 48},    {77, 78, 71},
      {79, 79, 85},    {80, 80, 151},   {81, 81, 73},    {82, 82, 152},   {83, 83, 74},    {84, 91, 154},
      {92, 96, 75},    {97, 99, 162},   {100, 100, 80},  {101, 102, 165}, {103, 103, 81},  {104, 107, 167},
      {108, 108, 82},  {109, 110, 171}, {111, 111, 220}, {112, 114, 173}, {115, 115, 104}, {116, 116, 83},
      {117, 117, 176}, {118, 118, 179}, {119, 120, 177}, {121, 121, 84},  {124, 129, 184}, {130, 131, 86},
      {132, 132, 193},
  };
  std::array<int16_t, kNombreChampsDroitsFonctionnels> droits{};
  droits.fill(kChampSansDroit);
  for (const auto& plage : kPlages)
    for (int16_t champ = plage.Premier; champ <= plage.Dernier; ++champ)
      droits[static_cast<size_t>(champ)] = static_cast<int16_t>(plage.Droit + (champ - plage.Premier));
  return droits;
}();

// The set of the record's true fields.
inline TypeEnsembleDroitsFonctionnels EnsembleDepuisDetailDroits(const TypeDetailDroitsFonctionnels& ADetail) {
  TypeEnsembleDroitsFonctionnels ensemble;
  for (size_t champ = 0; champ < kNombreChampsDroitsFonctionnels; ++champ)
    if (ADetail[champ] && kDroitsChampsFonctionnels[champ] != kChampSansDroit)
      ensemble.set(static_cast<size_t>(kDroitsChampsFonctionnels[champ]));
  return ensemble;
}

// Each field takes its right's value; fields without right are false.
inline TypeDetailDroitsFonctionnels DetailDepuisEnsembleDroits(const TypeEnsembleDroitsFonctionnels& AEnsemble) {
  TypeDetailDroitsFonctionnels detail{};
  for (size_t champ = 0; champ < kNombreChampsDroitsFonctionnels; ++champ)
    detail[champ] = kDroitsChampsFonctionnels[champ] != kChampSansDroit &&
                    AEnsemble.test(static_cast<size_t>(kDroitsChampsFonctionnels[champ]));
  return detail;
}

struct IGestionDroitsFonctionnelsAdmin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6206833A-B5C8-4F82-AEA6-2E469BE6F775}");

  // The group's rights, within the bound of its authorisation.
  virtual TypeDetailDroitsFonctionnels GetDroitsGroupe(uint32_t ANumeroGroupe) = 0;
  // Stores ADroits as the group's rights; false when that failed.
  [[nodiscard]] virtual bool SetDroitsGroupe(uint32_t ANumeroGroupe, const TypeDetailDroitsFonctionnels& ADroits) = 0;
  // The rights of the user acting on that data server.
  virtual TypeDetailDroitsFonctionnels GetDroitsUtilisateur(uint32_t ANumeroUtilisateur,
                                                            uint32_t ANumeroServeurDonnees) = 0;
  // Four operations kept for later callers; the controller's manager grants
  // each.
  [[nodiscard]] virtual bool OperationReservee4() = 0;
  [[nodiscard]] virtual bool OperationReservee5() = 0;
  [[nodiscard]] virtual bool OperationReservee6() = 0;
  [[nodiscard]] virtual bool OperationReservee7() = 0;
};

}  // namespace ql
