/*
 * Turns the calls of a long operation into messages to an asynchronous factory. Each progress
 * draws an identifier, announces it with Instancier, tags its later messages with it and ends with
 * Liberer. It keeps its own value, bounds, options and shown state, so it answers most questions
 * without the factory and sends nothing when a bound, an option set or the visibility is
 * unchanged. Interruption and the screen rectangle need an answer back, so they go through the
 * local interface, looked up once at construction.
 */
#include "framework/systeme/QLPatience.h"

#include <algorithm>
#include <limits>

#include "framework/base/Exception.h"

namespace ql {

// The bit is the enumerator's own number, so QLPOInfinie (1) with QLPODecroissant (2) gives 6.
// Reordering the enumeration would change the meaning of bytes already stored or sent, and its
// eight options fill the byte.
uint8_t QLPatienceOptionsEnOctet(TQLPatienceOptions AOptions) {
  uint8_t octet = 0;
  for (unsigned bit = QLPOAvecInterruption; bit <= QLPOForcerProcessMessage; ++bit) {
    if (AOptions.Contient(static_cast<TQLPatienceOption>(bit))) octet |= static_cast<uint8_t>(1u << bit);
  }
  return octet;
}

TQLPatienceOptions OctetEnQLPatienceOptions(uint8_t AOctet) {
  TQLPatienceOptions options;
  for (unsigned bit = QLPOAvecInterruption; bit <= QLPOForcerProcessMessage; ++bit) {
    if (AOctet & (1u << bit)) options.Inclure(static_cast<TQLPatienceOption>(bit));
  }
  return options;
}

// --- TFabriqueProgression ---

TFabriqueProgression::TFabriqueProgression(IPtr<IFabriqueProgressionAsync> AFabriqueAsync,
                                           IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FFabriqueAsync(std::move(AFabriqueAsync)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

IPtr<IFabriqueProgressionAsync> TFabriqueProgression::GetFabriqueAsync() { return FFabriqueAsync; }

IPtr<IProgression> TFabriqueProgression::CreerProgression(TQLPatienceOptions AOptions, const String& ACaption) {
  return Creer<TProgressionFabriqueAsync>(FFabriqueAsync, AOptions, ACaption, FHorloge);
}

IPtr<IFabriqueProgression> CreerFabriqueProgression(IPtr<IFabriqueProgressionAsync> AFabriqueAsync,
                                                    IPtr<IHorlogeTicks> AHorloge) {
  return Creer<TFabriqueProgression>(std::move(AFabriqueAsync), std::move(AHorloge));
}

// --- TProgressionFabriqueAsync ---

TProgressionFabriqueAsync::TProgressionFabriqueAsync(IPtr<IFabriqueProgressionAsync> AFabrique,
                                                     TQLPatienceOptions AOptions, const String& ACaption,
                                                     IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FIdentifiant(CreerGUID()),
      FFabrique(std::move(AFabrique)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  // This must come before OptionsPermises, which reads FFabriqueLocale to decide whether
  // interruption may stay.
  Supports<IFabriqueProgressionAsyncLocale>(FFabrique, FFabriqueLocale);
  FOptions = OptionsPermises(AOptions);
  // The factory receives the filtered options, the same ones that GetOptions reports.
  FFabrique->Instancier(FIdentifiant, FOptions, ACaption);
}

TProgressionFabriqueAsync::~TProgressionFabriqueAsync() {
  // The factory may be remote: a failure to reach it cannot leave a
  // destructor, and the progress is gone for this side anyway.
  try {
    FFabrique->Liberer(FIdentifiant);
  } catch (const Exception&) {
  }
}

TQLPatienceOptions TProgressionFabriqueAsync::OptionsPermises(TQLPatienceOptions AOptions) const {
  // Only a local factory can tell that the user asked to interrupt.
  if (!FFabriqueLocale) AOptions.Exclure(QLPOAvecInterruption);
  return AOptions;
}

bool TProgressionFabriqueAsync::Interruption() {
  // A hidden progress answers false without asking the factory.
  return FAffichee && FFabriqueLocale && FFabriqueLocale->Interruption(FIdentifiant);
}

void TProgressionFabriqueAsync::NettoyerInterruption() {
  if (FFabriqueLocale) FFabriqueLocale->NettoyerInterruption(FIdentifiant);
}

void TProgressionFabriqueAsync::SetChangeTitre(const String& ATexte) {
  FFabrique->SetChangeTitre(FIdentifiant, ATexte);
}

void TProgressionFabriqueAsync::SetTexteInfo(const String& ATexte) { FFabrique->SetTexteInfo(FIdentifiant, ATexte); }

int32_t TProgressionFabriqueAsync::GetValeur() { return FValeur; }

void TProgressionFabriqueAsync::SetValeur(int32_t AValeur) {
  bool forcer = false;
  // An endless progress skips the bounds, so none of its values is forced and all are subject to
  // the interval.
  if (!EstInfinie()) {
    if (AValeur <= FValeurMin) {
      AValeur = FValeurMin;
      forcer = true;
    } else if (AValeur >= FValeurMax) {
      AValeur = FValeurMax;
      forcer = true;
    }
  }
  // Stored before the sending is decided, so GetValeur and Avancer work from the latest value even
  // when it is held back.
  FValeur = AValeur;
  if (AValeur == FDerniereValeurEnvoyee) return;
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // A value held back here goes out with a later call.
  if (!forcer && maintenant < FProchainRafraichissement) return;
  // A send at 1000 ms sets the next time to 1250: a value at 1100 is held back, one at 1250 goes
  // out. A value at a bound goes out at once and restarts the interval too.
  FProchainRafraichissement = maintenant + kIntervalleRafraichissementMs;
  FDerniereValeurEnvoyee = AValeur;
  FFabrique->SetValeur(FIdentifiant, AValeur);
}

int32_t TProgressionFabriqueAsync::GetValeurMin() { return EstInfinie() ? 0 : FValeurMin; }

void TProgressionFabriqueAsync::SetValeurMin(int32_t AValeurMin) {
  // The bounds set earlier stay in their fields while the progress is endless, and apply again
  // once SetOptions removes QLPOInfinie.
  if (EstInfinie() || AValeurMin == FValeurMin) return;
  FValeurMin = AValeurMin;
  // The value follows the bound here, but only the bound is sent: with value 10, a minimum of 20
  // makes GetValeur return 20.
  FValeur = std::max(FValeur, AValeurMin);
  FFabrique->SetValeurMin(FIdentifiant, AValeurMin);
}

int32_t TProgressionFabriqueAsync::GetValeurMax() {
  return EstInfinie() ? std::numeric_limits<int32_t>::max() : FValeurMax;
}

void TProgressionFabriqueAsync::SetValeurMax(int32_t AValeurMax) {
  if (EstInfinie() || AValeurMax == FValeurMax) return;
  FValeurMax = AValeurMax;
  FValeur = std::min(FValeur, AValeurMax);
  FFabrique->SetValeurMax(FIdentifiant, AValeurMax);
}

void TProgressionFabriqueAsync::Avancer(int32_t ADelta) {
  // Computed wide and kept within 32 bits, so that an endless progress that
  // runs long does not wrap round.
  const int64_t pas = FOptions.Contient(QLPODecroissant) ? -int64_t{ADelta} : int64_t{ADelta};
  const int64_t valeur = std::clamp<int64_t>(int64_t{FValeur} + pas, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
  SetValeur(static_cast<int32_t>(valeur));
}

TQLPatienceOptions TProgressionFabriqueAsync::GetOptions() { return FOptions; }

void TProgressionFabriqueAsync::SetOptions(TQLPatienceOptions AOptions) {
  AOptions = OptionsPermises(AOptions);
  // Compared after filtering, so asking for interruption without a local factory sends nothing
  // when the rest is unchanged.
  if (AOptions == FOptions) return;
  FOptions = AOptions;
  FFabrique->SetOptions(FIdentifiant, AOptions);
}

bool TProgressionFabriqueAsync::EstAffichee() { return FAffichee; }

TRect TProgressionFabriqueAsync::GetScreenRect() {
  if (!FFabriqueLocale) throw ENotSupportedException(ChargerChaineRessource(QLPatience_RS_PasDeFenetreLocale));
  return FFabriqueLocale->GetScreenRect(FIdentifiant);
}

void TProgressionFabriqueAsync::Afficher() {
  // Calls are not counted: after two Afficher, a single Masquer hides the progress.
  if (FAffichee) return;
  FAffichee = true;
  FFabrique->Afficher(FIdentifiant);
}

void TProgressionFabriqueAsync::Masquer() {
  if (!FAffichee) return;
  FAffichee = false;
  FFabrique->Masquer(FIdentifiant);
}

}  // namespace ql
