// The symmetric secret of one open product base: the keys of its two slots
// (BlocClesChiffrees.h), read from or written to the base file's 1,024-byte
// secret block (BlocSecretChiffrement.h) through the secret-wrapping service
// (IGestionChiffrementAsymSecretChiffrementSymetrique), and their rotation.
//
//   IPtr<IGestionSecretChiffrementSymetrique> secret =
//       TGestionSecretChiffrementSymetrique::Create(enveloppe, SCC_CertificatConfigure, marqueur);
//   std::vector<uint8_t> bloc = secret->ConstruireBloc(0, SCC_CertificatConfigure, 0);
//   ... later, from the header:
//   secret = TGestionSecretChiffrementSymetrique::CreateDepuisBloc(enveloppe, bloc, kRotationSiPerimee,
//                                                                  nullptr, marqueur);
//
// States: no rotation (stored and current ciphers are the same objects),
// rotation under way (current ciphers new, stored ones old: values are
// deciphered with the old keys and written with the new ones), rotation
// ended (TerminerRotation forgot the stored ciphers).
//
// The storage layer chooses the 16-byte marker that precedes the block in
// its files (BlocSecretDansFlux.h) and gives it at creation. The age of the
// keys is measured on the tick clock given (the system's when none), read
// as local time.
//
// A block read is hostile: it is checked and opened into local values, and
// the manager changes only once everything succeeded.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/chiffrement/I_GestionSecretChiffrementSymetrique.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "security/secretsbase/BlocSecretChiffrement.h"
#include "security/secretsbase/BlocSecretDansFlux.h"

namespace ql {

// When CreateDepuisBloc draws new keys (rotation enabled in the settings).
inline constexpr int32_t kRotationJamais = 0;
inline constexpr int32_t kRotationSiPerimee = 1;
inline constexpr int32_t kRotationToujours = 2;

class TGestionSecretChiffrementSymetrique
    : public TImplemente<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
  QL_CLASSE(TGestionSecretChiffrementSymetrique, TObjetInterfacable)

 public:
  TGestionSecretChiffrementSymetrique(IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym,
                                      const TypeMarqueurBlocSecret& AMarqueur, IPtr<IHorlogeTicks> AHorloge);

  // A new base: new keys from the wrapping service for the strategy.
  [[nodiscard]] static IPtr<IGestionSecretChiffrementSymetrique> Create(
      IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, TypeStrategieCertificatChiffrement AStrategie,
      const TypeMarqueurBlocSecret& AMarqueur, IPtr<IHorlogeTicks> AHorloge = nullptr);
  // A header of the older layout: one key and one IV, each in its
  // obfuscated form (Type_ValeursOffusquees.h), the key replaced by its MD5
  // digest when AHacherMD5. Its AES cipher is the stored cipher of slot 0,
  // and new keys are drawn for the current ciphers (a rotation under way).
  [[nodiscard]] static IPtr<IGestionSecretChiffrementSymetrique> CreateDepuisCleHistorique(
      IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, const std::vector<uint8_t>& ACleOffusquee,
      const std::vector<uint8_t>& AIVOffusque, bool AHacherMD5, const TypeMarqueurBlocSecret& AMarqueur,
      IPtr<IHorlogeTicks> AHorloge = nullptr);
  // A header's block. AOuvert, an open manager whose digest equals the
  // block's, lends its ciphers and blocks without deciphering. With the
  // rotation enabled, APolitique (kRotation*) decides whether new keys are
  // drawn for the current ciphers. Raises as LireBlocSecretChiffrement and
  // the wrapping service.
  [[nodiscard]] static IPtr<IGestionSecretChiffrementSymetrique> CreateDepuisBloc(
      IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, const std::vector<uint8_t>& ABloc,
      int32_t APolitique, const IPtr<IGestionSecretChiffrementSymetrique>& AOuvert,
      const TypeMarqueurBlocSecret& AMarqueur, IPtr<IHorlogeTicks> AHorloge = nullptr);

  std::vector<uint8_t> ConstruireBloc(TDateTime ADateLimiteSupport, TypeStrategieCertificatChiffrement AStrategie,
                                      uint8_t AOptions) override;
  std::vector<uint8_t> GetEmpreinte() override;
  IPtr<IChiffreur> GetChiffreurStocke(int32_t AIndice) override;
  IPtr<IChiffreur> GetChiffreurCourant(int32_t AIndice) override;
  bool RotationEnCours() override;
  void TerminerRotation() override;
  void GetBlocs(std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSupport,
                std::vector<uint8_t>& ARemplissage, std::vector<uint8_t>& AEmpreinteCertificat) override;
  bool CertificatAChanger(TypeStrategieCertificatChiffrement AStrategie) override;
  void RecrireBloc(TStream& ASource, TStream& ACible, TypeStrategieCertificatChiffrement AStrategie,
                   TDateTime ADateLimiteSupport) override;
  bool MettreAJourBloc(TStream& AFlux, TypeStrategieCertificatChiffrement AStrategie, TDateTime ADateLimiteSupport,
                       bool ATolererSansMarqueur, bool APermettreSecoursSupport) override;

 private:
  // What a block read gives, before the manager takes it.
  struct TypeSecretLu {
    TypeBlocSecretChiffrement Bloc;
    TypeTableauChiffreurs Stockes;
    TypeTableauChiffreurs Courants;
    std::vector<uint8_t> EmpreinteCertificat;
    bool Perimees = false;
  };

  TypeSecretLu LireBloc(const std::vector<uint8_t>& ABloc, const IPtr<IGestionSecretChiffrementSymetrique>& AOuvert);
  void Prendre(TypeSecretLu&& ALu, bool AAvecCourants);
  // New keys for the current ciphers, and their key blocks.
  void NouveauSecret(TypeStrategieCertificatChiffrement AStrategie);

  const IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FGestionAsym;
  const TypeMarqueurBlocSecret FMarqueur;
  const IPtr<IHorlogeTicks> FHorloge;
  // Guards the fields below; never held while the wrapping service is called.
  std::mutex FVerrou;
  bool FRotationActive = false;
  int32_t FPeriodeRotation = 0;
  bool FAccesSupport = false;
  std::vector<uint8_t> FEmpreinte;
  std::vector<uint8_t> FBlocClient;
  std::vector<uint8_t> FBlocSupport;
  std::vector<uint8_t> FRemplissage;
  std::vector<uint8_t> FEmpreinteCertificat;
  TypeTableauChiffreurs FStockes;
  TypeTableauChiffreurs FCourants;
  // The keys were found due for rotation when the block was read.
  bool FClesPerimees = false;
};

}  // namespace ql
