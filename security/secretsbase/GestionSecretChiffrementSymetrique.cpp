/*
 * Holds the secret of one base: the stored ciphers, which read existing data, the current ciphers,
 * which write new data, and the wrapped key blocks from which the file's secret block is rebuilt.
 * A manager starts from fresh keys, a historical key or an existing block. A rotation is the state
 * where slot 0's stored and current ciphers differ, and it ends when the stored ones are dropped.
 * Wrapping and unwrapping go through FGestionAsym, called without FVerrou, which only covers
 * access to the fields.
 */
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Horodatage.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"
#include "security/secretsbase/BlocClesChiffrees.h"

namespace ql {

namespace {

constexpr double kSecondesParJour = 86400.0;

// The index of a slot, or -1.
int IndiceEmplacement(int32_t AIndice) { return AIndice == 0 || AIndice == 1 ? AIndice : -1; }

[[noreturn]] void LeverCanaryIntrouvable() {
  throw Exception(ChargerChaineRessource(BlocSecretDansFlux_RS_CanaryIntrouvable));
}

}  // namespace

TGestionSecretChiffrementSymetrique::TGestionSecretChiffrementSymetrique(
    IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, const TypeMarqueurBlocSecret& AMarqueur,
    IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true),
      FGestionAsym(std::move(AGestionAsym)),
      FMarqueur(AMarqueur),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  // The rotation settings are read once, here, and serve for the manager's whole life.
  FGestionAsym->LireParametresRotation(FRotationActive, FPeriodeRotation);
}

IPtr<IGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::Create(
    IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, TypeStrategieCertificatChiffrement AStrategie,
    const TypeMarqueurBlocSecret& AMarqueur, IPtr<IHorlogeTicks> AHorloge) {
  IPtr<TGestionSecretChiffrementSymetrique> gestion =
      Creer<TGestionSecretChiffrementSymetrique>(std::move(AGestionAsym), AMarqueur, std::move(AHorloge));
  // Only the current ciphers are filled, so a new base has no stored cipher and no rotation in
  // progress.
  gestion->NouveauSecret(AStrategie);
  return gestion;
}

IPtr<IGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::CreateDepuisCleHistorique(
    IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, const std::vector<uint8_t>& ACleOffusquee,
    const std::vector<uint8_t>& AIVOffusque, bool AHacherMD5, const TypeMarqueurBlocSecret& AMarqueur,
    IPtr<IHorlogeTicks> AHorloge) {
  std::vector<uint8_t> cle = DesoffusquerOctets(ACleOffusquee);
  // The MD5 digest is 16 bytes long, which makes an AES-128 key whatever the length of the
  // original.
  if (AHacherMD5) cle = HacherMD5(cle);
  IPtr<IChiffreur> historique = CreerChiffreurAES(std::move(cle), DesoffusquerOctets(AIVOffusque));
  IPtr<TGestionSecretChiffrementSymetrique> gestion =
      Creer<TGestionSecretChiffrementSymetrique>(std::move(AGestionAsym), AMarqueur, std::move(AHorloge));
  gestion->NouveauSecret(SCC_CertificatConfigure);
  // Set after the new secret, this puts the manager in rotation at once: old values are read with
  // the historical key, new ones written with the fresh keys. Slot 1 gets no stored cipher. No
  // lock is needed, as no other thread has the manager yet.
  gestion->FStockes[0] = std::move(historique);
  return gestion;
}

IPtr<IGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::CreateDepuisBloc(
    IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionAsym, const std::vector<uint8_t>& ABloc,
    int32_t APolitique, const IPtr<IGestionSecretChiffrementSymetrique>& AOuvert,
    const TypeMarqueurBlocSecret& AMarqueur, IPtr<IHorlogeTicks> AHorloge) {
  IPtr<TGestionSecretChiffrementSymetrique> gestion =
      Creer<TGestionSecretChiffrementSymetrique>(std::move(AGestionAsym), AMarqueur, std::move(AHorloge));
  gestion->Prendre(gestion->LireBloc(ABloc, AOuvert), true);
  const bool renouveler = APolitique == kRotationToujours || (APolitique == kRotationSiPerimee && gestion->FClesPerimees);
  // The rotation setting overrides the policy: even kRotationToujours changes nothing when it is
  // off. NouveauSecret leaves the stored ciphers in place, so data under the old keys stays
  // readable.
  if (gestion->FRotationActive && renouveler) {
    gestion->NouveauSecret(SCC_CertificatConfigure);
  } else {
    for (size_t i = 0; i < 2; ++i) {
      // Sharing the same object in both sets is what makes RotationEnCours answer false. A slot
      // already filled from an open manager is kept, so a rotation in progress there carries over.
      if (!gestion->FCourants[i]) gestion->FCourants[i] = gestion->FStockes[i];
    }
  }
  return gestion;
}

void TGestionSecretChiffrementSymetrique::NouveauSecret(TypeStrategieCertificatChiffrement AStrategie) {
  std::vector<uint8_t> empreinte;
  TypeTableauChiffreurs chiffreurs;
  std::vector<uint8_t> blocClient;
  std::vector<uint8_t> blocSupport;
  FGestionAsym->GenererSecret(kTaillesClesNetBase, kTailleIVNetBase, AStrategie, empreinte, chiffreurs, blocClient,
                              blocSupport);
  // The ciphers and their wrapped blocks change under one lock, so a reader of the blocks never
  // gets them half replaced. FEmpreinte keeps the previous digest until ConstruireBloc writes a
  // new block.
  const std::lock_guard verrou(FVerrou);
  FCourants = std::move(chiffreurs);
  FBlocClient = std::move(blocClient);
  FBlocSupport = std::move(blocSupport);
  FEmpreinteCertificat = std::move(empreinte);
}

TGestionSecretChiffrementSymetrique::TypeSecretLu TGestionSecretChiffrementSymetrique::LireBloc(
    const std::vector<uint8_t>& ABloc, const IPtr<IGestionSecretChiffrementSymetrique>& AOuvert) {
  TypeSecretLu lu;
  lu.Bloc = LireBlocSecretChiffrement(ABloc);
  // An equal digest identifies a block that is already open, whose ciphers are shared instead of
  // unwrapping the keys again.
  if (AOuvert && AOuvert->GetEmpreinte() == lu.Bloc.Empreinte) {
    for (int32_t i = 0; i < 2; ++i) {
      lu.Stockes[i] = AOuvert->GetChiffreurStocke(i);
      lu.Courants[i] = AOuvert->GetChiffreurCourant(i);
    }
    std::vector<uint8_t> remplissage;
    // The wrapped blocks come from the open manager rather than from the bytes read: during a
    // rotation it may already hold new ones, which must go with the current ciphers taken above.
    AOuvert->GetBlocs(lu.Bloc.BlocClient, lu.Bloc.BlocSupport, remplissage, lu.EmpreinteCertificat);
    lu.Bloc.Remplissage = std::move(remplissage);
    return lu;
  }
  // A support station opens the base through the support key block. That block carries a deadline
  // instead of a generation date, so this path returns before the age test.
  if (lu.Bloc.AccesSupport && FGestionAsym->EstPosteSupport()) {
    FGestionAsym->DechiffrerBlocSupport(kVersionBlocSecretChiffrement, lu.Bloc.BlocSupport, kTaillesClesNetBase,
                                        kTailleIVNetBase, lu.Stockes);
    // The thumbprint the client key block names, when it can be read.
    std::vector<uint8_t> chiffre;
    try {
      LireBlocCles(lu.Bloc.BlocClient, lu.EmpreinteCertificat, chiffre);
    } catch (const Exception&) {
      // The keys are already obtained from the support block, so an unreadable client block costs
      // only the thumbprint, left empty.
      lu.EmpreinteCertificat.clear();
    }
    return lu;
  }
  TDateTime dateGeneration = 0;
  FGestionAsym->DechiffrerBlocClient(kVersionBlocSecretChiffrement, lu.Bloc.Empreinte, lu.Bloc.BlocClient,
                                     kTaillesClesNetBase, kTailleIVNetBase, lu.EmpreinteCertificat, dateGeneration,
                                     lu.Stockes);
  if (FRotationActive && FPeriodeRotation >= 1) {
    const TDateTime maintenant = TickCountEnDateTime(FHorloge->GetTickCountMs(), false);
    // The date difference is in days and the period in seconds: keys 1.5 days old give 129,600,
    // which passes a period of 86,400. An age equal to the period is not yet expired, and a period
    // below 1 turns the test off.
    lu.Perimees = (maintenant - dateGeneration) * kSecondesParJour > static_cast<double>(FPeriodeRotation);
  }
  return lu;
}

void TGestionSecretChiffrementSymetrique::Prendre(TypeSecretLu&& ALu, bool AAvecCourants) {
  const std::lock_guard verrou(FVerrou);
  FAccesSupport = ALu.Bloc.AccesSupport;
  FEmpreinte = std::move(ALu.Bloc.Empreinte);
  FBlocClient = std::move(ALu.Bloc.BlocClient);
  FBlocSupport = std::move(ALu.Bloc.BlocSupport);
  FRemplissage = std::move(ALu.Bloc.Remplissage);
  FEmpreinteCertificat = std::move(ALu.EmpreinteCertificat);
  FStockes = std::move(ALu.Stockes);
  // MettreAJourBloc passes false, so the block it reads back replaces the stored ciphers and
  // wrapped blocks but not the current ciphers.
  if (AAvecCourants) FCourants = std::move(ALu.Courants);
  FClesPerimees = ALu.Perimees;
}

std::vector<uint8_t> TGestionSecretChiffrementSymetrique::ConstruireBloc(TDateTime ADateLimiteSupport,
                                                                         TypeStrategieCertificatChiffrement AStrategie,
                                                                         uint8_t AOptions) {
  // The state is copied, the wrapping service called without the lock, and
  // the result taken under it.
  TypeBlocSecretChiffrement bloc;
  std::vector<uint8_t> empreinteCertificat;
  {
    const std::lock_guard verrou(FVerrou);
    bloc.AccesSupport = FAccesSupport;
    bloc.BlocClient = FBlocClient;
    bloc.BlocSupport = FBlocSupport;
    bloc.Remplissage = FRemplissage;
    empreinteCertificat = FEmpreinteCertificat;
  }
  // The date also carries two special values: one removes support access, the other leaves the
  // flag as it was. Any other date enables access.
  if (ADateLimiteSupport == kDateLimiteSupportRetiree) {
    bloc.AccesSupport = false;
  } else if (ADateLimiteSupport != kDateLimiteSupportInchangee) {
    bloc.AccesSupport = true;
  }
  // Evaluated after the flag is updated, so access granted by this very call already counts on a
  // support station.
  const bool garderBlocClient =
      AStrategie == SCC_CertificatActuel ||
      (bloc.AccesSupport && AStrategie == SCC_CertificatConfigure && FGestionAsym->EstPosteSupport());
  if (!garderBlocClient) {
    // The support block offered as a fallback is the one held before this call, since it is
    // rebuilt only further down. Without the option, an empty one is passed.
    const std::vector<uint8_t> secours =
        (AOptions & kOptionBlocSecretSecoursSupport) != 0 ? bloc.BlocSupport : std::vector<uint8_t>{};
    bloc.BlocClient = FGestionAsym->MettreAJourBlocClient(AStrategie, bloc.BlocClient, secours, kTaillesClesNetBase,
                                                          kTailleIVNetBase, empreinteCertificat);
  }
  if (ADateLimiteSupport != kDateLimiteSupportInchangee) {
    // Must follow the client block's update, because the support block is rebuilt from that block.
    // It also runs when access is removed, with the special date passed on.
    bloc.BlocSupport = FGestionAsym->ReconstruireBlocSupport(bloc.BlocClient, kTaillesClesNetBase, kTailleIVNetBase,
                                                             ADateLimiteSupport);
  }
  std::vector<uint8_t> octets =
      EcrireBlocSecretChiffrement(bloc, (AOptions & kOptionBlocSecretGarderRemplissage) != 0);
  // The fields change only once every step has succeeded, so an exception above leaves the manager
  // as it was. The digest kept is that of the bytes returned, which lets LireBloc recognise this
  // block when the manager is passed as the open one.
  const std::lock_guard verrou(FVerrou);
  FAccesSupport = bloc.AccesSupport;
  FBlocClient = std::move(bloc.BlocClient);
  FEmpreinteCertificat = std::move(empreinteCertificat);
  FBlocSupport = std::move(bloc.BlocSupport);
  FEmpreinte = std::move(bloc.Empreinte);
  FRemplissage = std::move(bloc.Remplissage);
  return octets;
}

std::vector<uint8_t> TGestionSecretChiffrementSymetrique::GetEmpreinte() {
  const std::lock_guard verrou(FVerrou);
  return FEmpreinte;
}

IPtr<IChiffreur> TGestionSecretChiffrementSymetrique::GetChiffreurStocke(int32_t AIndice) {
  const int indice = IndiceEmplacement(AIndice);
  const std::lock_guard verrou(FVerrou);
  // An index other than 0 or 1 gives null rather than an exception.
  return indice < 0 ? nullptr : FStockes[static_cast<size_t>(indice)];
}

IPtr<IChiffreur> TGestionSecretChiffrementSymetrique::GetChiffreurCourant(int32_t AIndice) {
  const int indice = IndiceEmplacement(AIndice);
  const std::lock_guard verrou(FVerrou);
  return indice < 0 ? nullptr : FCourants[static_cast<size_t>(indice)];
}

bool TGestionSecretChiffrementSymetrique::RotationEnCours() {
  const std::lock_guard verrou(FVerrou);
  // Compares objects, not keys, and looks at slot 0 only, the one slot a historical key fills.
  return FStockes[0] && FStockes[0].Get() != FCourants[0].Get();
}

void TGestionSecretChiffrementSymetrique::TerminerRotation() {
  const std::lock_guard verrou(FVerrou);
  // From here on reads fall back to the current ciphers, so the values must have been enciphered
  // again with them beforehand.
  FStockes = {};
}

void TGestionSecretChiffrementSymetrique::GetBlocs(std::vector<uint8_t>& ABlocClient,
                                                   std::vector<uint8_t>& ABlocSupport,
                                                   std::vector<uint8_t>& ARemplissage,
                                                   std::vector<uint8_t>& AEmpreinteCertificat) {
  const std::lock_guard verrou(FVerrou);
  ABlocClient = FBlocClient;
  ABlocSupport = FBlocSupport;
  ARemplissage = FRemplissage;
  AEmpreinteCertificat = FEmpreinteCertificat;
}

bool TGestionSecretChiffrementSymetrique::CertificatAChanger(TypeStrategieCertificatChiffrement AStrategie) {
  std::vector<uint8_t> empreinte;
  {
    // The thumbprint is copied so that the certificate service is asked without holding the lock.
    const std::lock_guard verrou(FVerrou);
    empreinte = FEmpreinteCertificat;
  }
  return FGestionAsym->CertificatDifferent(empreinte, AStrategie);
}

void TGestionSecretChiffrementSymetrique::RecrireBloc(TStream& ASource, TStream& ACible,
                                                      TypeStrategieCertificatChiffrement AStrategie,
                                                      TDateTime ADateLimiteSupport) {
  ACible.SetSize(0);
  // Looked for before the block is built, because ConstruireBloc updates the manager's fields: a
  // source without marker then fails with them unchanged. RecopierAvecBlocSecret searches again on
  // its own.
  int64_t marqueur = -1;
  {
    const TRetourPositionFlux retour(ASource);
    marqueur = ChercherMarqueurBlocSecret(ASource, FMarqueur);
  }
  if (marqueur < 0) LeverCanaryIntrouvable();
  const std::vector<uint8_t> bloc = ConstruireBloc(ADateLimiteSupport, AStrategie, 0);
  RecopierAvecBlocSecret(ASource, ACible, FMarqueur, bloc);
}

bool TGestionSecretChiffrementSymetrique::MettreAJourBloc(TStream& AFlux, TypeStrategieCertificatChiffrement AStrategie,
                                                          TDateTime ADateLimiteSupport, bool ATolererSansMarqueur,
                                                          bool APermettreSecoursSupport) {
  const TRetourPositionFlux retour(AFlux);
  const int64_t position = ChercherMarqueurBlocSecret(AFlux, FMarqueur);
  if (position < 0) {
    if (ATolererSansMarqueur) return false;
    LeverCanaryIntrouvable();
  }
  // No open manager is passed, so the keys are unwrapped from the file's own block instead of
  // being borrowed.
  Prendre(LireBloc(LireBlocSecretEnFlux(AFlux, position), nullptr), false);
  // Must come after the block is taken in, since the comparison uses the thumbprint just loaded
  // from the file. With the same certificate and an unchanged deadline, the file is not written.
  if (!CertificatAChanger(AStrategie) && ADateLimiteSupport == kDateLimiteSupportInchangee) return false;
  const std::vector<uint8_t> bloc =
      ConstruireBloc(ADateLimiteSupport, AStrategie, APermettreSecoursSupport ? kOptionBlocSecretSecoursSupport : 0);
  // The rebuilt block measures 1,024 bytes like the one read above, so it fits in place and the
  // position found earlier still holds.
  RemplacerBlocSecretEnFlux(AFlux, position, bloc);
  return true;
}

}  // namespace ql
