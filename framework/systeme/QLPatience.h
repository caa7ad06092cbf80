// Progress of long operations.
//
// A long operation reports through IProgression. The progress object hands
// every change, tagged with its own identifier, to an asynchronous factory:
// a local wait window, or a remote console reached through a notification
// proxy. Factory calls are one-way, so they may cross to another process;
// value updates are therefore throttled to one every 250 ms, except at the
// bounds, so that a tight loop does not flood a remote console.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

QL_RESOURCESTRING(QLPatience_RS_PasDeFenetreLocale,
                  u"La progression n'est pas affichée dans une fenêtre locale : "
                  u"sa position à l'écran est inconnue.")

enum TQLPatienceOption : uint8_t {
  QLPOAvecInterruption,  // the user may interrupt
  QLPOInfinie,           // no bounds: an endless progress
  QLPODecroissant,       // the value counts down
  QLPOInfoSecondaire,
  QLPOPourcentageProgression,
  QLPOChiffreProgression,
  QLPOAfficherRestant,
  QLPOForcerProcessMessage,
};
QL_TYPEINFO_ENUMERATION(TQLPatienceOption, QLPOAvecInterruption, QLPOInfinie, QLPODecroissant, QLPOInfoSecondaire,
                        QLPOPourcentageProgression, QLPOChiffreProgression, QLPOAfficherRestant,
                        QLPOForcerProcessMessage)
// One byte, so that the options travel in remote calls.
using TQLPatienceOptions = TSetOfOctet<TQLPatienceOption>;

// The options as one byte, bit n for option n, as they are stored and sent.
uint8_t QLPatienceOptionsEnOctet(TQLPatienceOptions AOptions);
TQLPatienceOptions OctetEnQLPatienceOptions(uint8_t AOctet);

// The side that shows progresses; every call names the progress it is about.
struct IFabriqueProgressionAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{894EF628-A664-48B0-9B11-8D16CFE8ECC8}");

  virtual void Instancier(const TGUID& AIdentifiant, TQLPatienceOptions AOptions, const String& ACaption) = 0;
  virtual void Liberer(const TGUID& AIdentifiant) = 0;
  virtual void Afficher(const TGUID& AIdentifiant) = 0;
  virtual void Masquer(const TGUID& AIdentifiant) = 0;
  virtual void SetChangeTitre(const TGUID& AIdentifiant, const String& ATexte) = 0;
  virtual void SetTexteInfo(const TGUID& AIdentifiant, const String& ATexte) = 0;
  virtual void SetValeur(const TGUID& AIdentifiant, int32_t AValeur) = 0;
  virtual void SetValeurMin(const TGUID& AIdentifiant, int32_t AValeurMin) = 0;
  virtual void SetValeurMax(const TGUID& AIdentifiant, int32_t AValeurMax) = 0;
  virtual void SetOptions(const TGUID& AIdentifiant, TQLPatienceOptions AOptions) = 0;
};

// A factory in this process, which can answer questions back.
struct IFabriqueProgressionAsyncLocale : virtual IFabriqueProgressionAsync {
  static constexpr TGUID IID = QL_GUID("{A16925AC-5AF5-4EB9-A1DC-C386ED34862B}");

  // Whether the user asked to interrupt.
  virtual bool Interruption(const TGUID& AIdentifiant) = 0;
  virtual void NettoyerInterruption(const TGUID& AIdentifiant) = 0;
  // The screen rectangle of the progress window.
  virtual TRect GetScreenRect(const TGUID& AIdentifiant) = 0;
};

struct IProgression : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6690DAC9-3298-4B0B-85A8-3BD4688EC613}");

  virtual bool Interruption() = 0;
  virtual void NettoyerInterruption() = 0;
  virtual void SetChangeTitre(const String& ATexte) = 0;
  virtual void SetTexteInfo(const String& ATexte) = 0;
  virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  virtual int32_t GetValeurMin() = 0;
  virtual void SetValeurMin(int32_t AValeurMin) = 0;
  virtual int32_t GetValeurMax() = 0;
  virtual void SetValeurMax(int32_t AValeurMax) = 0;
  virtual void Avancer(int32_t ADelta) = 0;
  virtual TQLPatienceOptions GetOptions() = 0;
  virtual void SetOptions(TQLPatienceOptions AOptions) = 0;
  virtual bool EstAffichee() = 0;
  virtual TRect GetScreenRect() = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;
};

struct IFabriqueProgression : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{33FEF2AC-6559-4444-9872-F302E9D9EC63}");

  virtual IPtr<IFabriqueProgressionAsync> GetFabriqueAsync() = 0;
  virtual IPtr<IProgression> CreerProgression(TQLPatienceOptions AOptions, const String& ACaption) = 0;
};

// The progresses of one asynchronous factory.
class TFabriqueProgression : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  TFabriqueProgression(IPtr<IFabriqueProgressionAsync> AFabriqueAsync, IPtr<IHorlogeTicks> AHorloge);

  IPtr<IFabriqueProgressionAsync> GetFabriqueAsync() override;
  IPtr<IProgression> CreerProgression(TQLPatienceOptions AOptions, const String& ACaption) override;

 private:
  IPtr<IFabriqueProgressionAsync> FFabriqueAsync;
  IPtr<IHorlogeTicks> FHorloge;
};

// One progress: instanced on the factory at creation, freed there at
// destruction. Used by the thread that runs the long operation.
class TProgressionFabriqueAsync : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  // Interruption needs a local factory: without one, QLPOAvecInterruption is
  // dropped from the options.
  TProgressionFabriqueAsync(IPtr<IFabriqueProgressionAsync> AFabrique, TQLPatienceOptions AOptions,
                            const String& ACaption, IPtr<IHorlogeTicks> AHorloge);

  // True only while shown, with a local factory whose user asked for it.
  bool Interruption() override;
  void NettoyerInterruption() override;
  void SetChangeTitre(const String& ATexte) override;
  void SetTexteInfo(const String& ATexte) override;
  int32_t GetValeur() override;
  // Keeps the value within the bounds (an endless progress has none), and
  // sends it when it changed since the last one sent, at most once every
  // 250 ms unless it reaches a bound.
  void SetValeur(int32_t AValeur) override;
  // An endless progress runs from 0 to the largest integer, whatever it is
  // told.
  int32_t GetValeurMin() override;
  void SetValeurMin(int32_t AValeurMin) override;
  int32_t GetValeurMax() override;
  void SetValeurMax(int32_t AValeurMax) override;
  // Moves by ADelta, down for a decreasing progress.
  void Avancer(int32_t ADelta) override;
  TQLPatienceOptions GetOptions() override;
  void SetOptions(TQLPatienceOptions AOptions) override;
  bool EstAffichee() override;
  // Raises ENotSupportedException without a local factory.
  TRect GetScreenRect() override;
  void Afficher() override;
  void Masquer() override;

  const TGUID& Identifiant() const { return FIdentifiant; }

 protected:
  // Frees the progress on the factory.
  ~TProgressionFabriqueAsync() override;

 private:
  static constexpr int64_t kIntervalleRafraichissementMs = 250;

  TQLPatienceOptions OptionsPermises(TQLPatienceOptions AOptions) const;
  bool EstInfinie() const { return FOptions.Contient(QLPOInfinie); }

  TGUID FIdentifiant;
  IPtr<IFabriqueProgressionAsync> FFabrique;
  IPtr<IFabriqueProgressionAsyncLocale> FFabriqueLocale;
  int64_t FProchainRafraichissement = 0;
  int32_t FValeur = 0;
  int32_t FDerniereValeurEnvoyee = 0;
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  TQLPatienceOptions FOptions;
  bool FAffichee = false;
  IPtr<IHorlogeTicks> FHorloge;
};

// A factory of progresses shown by AFabriqueAsync. AHorloge paces value
// updates (the system's tick count when nil).
IPtr<IFabriqueProgression> CreerFabriqueProgression(IPtr<IFabriqueProgressionAsync> AFabriqueAsync,
                                                    IPtr<IHorlogeTicks> AHorloge = nullptr);

}  // namespace ql
