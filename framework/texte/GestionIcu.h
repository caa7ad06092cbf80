// ICU collation for the whole process: the manager creates, while the
// application starts, the interceptor that routes the run-time library's
// string comparisons (framework/base/ComparaisonLocale.h) to ICU collators,
// and hands out comparers of a given strength and locale.
//
// ICU is linked: it is in use when the option ComparaisonsParIcu is on at
// start-up. With the option off, nothing is intercepted and the comparers
// handed out are the platform's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/base/ChaineRessource.h"
#include "framework/base/ComparaisonLocale.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/I_GestionIcu.h"
#include "framework/texte/IntercepteurCompareString.h"
#include "platform/texte/CollationIcu.h"

namespace ql {

// What both comparers share: strings compare as their ranges.
class TComparateurChaines : public TImplemente<TObjetInterfacable, IComparateurChaines> {
 public:
  TComparateurChaines() : TImplemente(true) {}
  int Compare(const String& A, const String& B) const final;
};

// The platform's locale comparison, with the flags of a strength: 0 ignores
// non-spacing characters and case, 1 case, any other nothing.
class TComparateurChainesNatif final : public TComparateurChaines {
 public:
  TComparateurChainesNatif(int32_t AForce, StringView ANomLocale);

  int ComparerPlages(const char16_t* A, std::size_t ALongueurA, const char16_t* B,
                     std::size_t ALongueurB) const override;

  static uint32_t OptionsDeForce(int32_t AForce);

 private:
  std::string FLocale;  // UTF-8; empty for the invariant locale
  uint32_t FOptions;
};

// An ICU collator. Texts equal for ICU at strength 0 or 1 but of different
// lengths are ordered by the platform's comparison, so that they stay apart.
class TComparateurChainesIcu final : public TComparateurChaines {
 public:
  // Raises "Erreur dans le composant ICU" when the collator cannot open or
  // take the strength.
  TComparateurChainesIcu(int32_t AForce, StringView ANomLocale);

  int ComparerPlages(const char16_t* A, std::size_t ALongueurA, const char16_t* B,
                     std::size_t ALongueurB) const override;

 private:
  platform::TCollateurIcu FCollationneur;
  IPtr<IComparateurChaines> FComparateurNatif;  // strengths 0 and 1 only
};

// The three ICU comparers of one locale.
class TJeuComparateursChaines {
 public:
  explicit TJeuComparateursChaines(StringView ANomLocale);

  // By the platform's comparison flags: ignoring non-spacing characters
  // gives the primary comparer, else ignoring case the secondary one, else
  // the identical one. Other flags are ignored.
  const IComparateurChaines& GetComparateur(uint32_t AOptions) const;

 private:
  // Released in the reverse order.
  IPtr<TComparateurChainesIcu> FComparateurPrimaire;
  IPtr<TComparateurChainesIcu> FComparateurSecondaire;
  IPtr<TComparateurChainesIcu> FComparateurIdentique;
};

// Answers the run-time library's comparisons with ICU: the invariant locale
// (identifier LOCALE_INVARIANT, or the empty name) with the root collation,
// every other locale with the user's.
class TIntercepteurCompareStringIcu final : public TImplemente<TObjetInterfacable, IIntercepteurCompareString> {
 public:
  // The user's locale of the process.
  TIntercepteurCompareStringIcu();
  TIntercepteurCompareStringIcu(uint32_t AIdLocaleUtilisateur, StringView ALocaleUtilisateur);

  int32_t CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                        const char16_t* AChaine2, int32_t ALongueur2) override;
  int32_t CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* AChaine1,
                          int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) override;

  uint32_t IdLocaleUtilisateur() const { return FIdLocaleUtilisateur; }
  const String& LocaleUtilisateur() const { return FLocaleUtilisateur; }

 private:
  uint32_t FIdLocaleUtilisateur;
  String FLocaleUtilisateur;
  std::unique_ptr<TJeuComparateursChaines> FJeuComparateursUtilisateur;
  std::unique_ptr<TJeuComparateursChaines> FJeuComparateursInvariant;
};

// Created once by the application while it starts (registered under
// IGestionIcu), destroyed at shutdown.
class TGestionIcu final : public TImplemente<TObjetInterfacable, IGestionIcu> {
 public:
  // With the process's option ComparaisonsParIcu.
  TGestionIcu();
  // ICU in use when AComparaisonsParIcu: starts ICU (a failure raises "Erreur
  // dans le composant ICU (u_init, ...)") and installs the interceptor.
  explicit TGestionIcu(bool AComparaisonsParIcu);

  bool IcuDisponible() override { return FIcuCharge; }
  IPtr<IComparateurChaines> GetComparateurLcid(int32_t AForce, uint32_t ALocale) override;
  IPtr<IComparateurChaines> GetComparateurLocale(int32_t AForce, StringView ANomLocale) override;

 protected:
  // Removes its interceptor when it is still the installed one.
  ~TGestionIcu() override;

 private:
  bool FIcuCharge = false;
  IPtr<IIntercepteurCompareString> FIntercepteur;  // the one it installed
};

}  // namespace ql
