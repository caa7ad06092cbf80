/*
 * Creates, reads back and writes the secret kept in a base's header. The factory functions at the
 * end first ask whether the source offers the wrapping service: if so they delegate to
 * TGestionSecretChiffrementSymetrique, else they build a TSecretNetBaseScelle. For the latter,
 * BlocSecret and DepuisBloc are the two directions of one layout and must change together.
 * BlocSecretNetBase makes the matching choice when writing, by the manager's type.
 */
#include "data/format/GestionSecretChiffrementSymetrique.h"

#include <chrono>
#include <cstring>

#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/base/Exception.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/base/Aleatoire.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"

namespace ql {

namespace {

// Applies to newly generated secrets only; one read from a block or built from two parts keeps the
// length it has.
constexpr size_t kTailleSecretNetBase = 32;
// Option byte, write mode byte, date limit.
constexpr size_t kTaillePrefixeBlocSecret = 2 + sizeof(TDateTime);

// Now as a date-time (days since 1899-12-30), for the date limit.
TDateTime MaintenantPourSecretNetBase() {
  const auto secondes =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // 25569 is the day number of 1970-01-01, where the system clock starts, so 43,200 seconds after
  // it gives 25569.5. The result is in UTC.
  return secondes / 86400.0 + 25569.0;
}

// Gives null for a null source as well as for one without a cipher; callers take null to mean that
// the secret is stored as it is.
IPtr<IChiffreur> ChiffreurDeSourceSecret(const IPtr<IInterface>& ASource) {
  IPtr<IChiffreur> chiffreur;
  if (ASource) Supports<IChiffreur>(ASource, chiffreur);
  return chiffreur;
}

[[noreturn]] void LeverBlocSecretInvalide() {
  throw EExceptionLectureStream(
      Creer<TErreur>(ChargerChaineRessource(GestionSecretChiffrementSymetrique_RS_BlocInvalide)));
}

}  // namespace

TSecretNetBaseScelle::TSecretNetBaseScelle(IPtr<IInterface> ASource)
    : TImplemente(true), FSource(std::move(ASource)), FSecret(kTailleSecretNetBase) {
  platform::RemplirAleatoire(FSecret.data(), FSecret.size());
}

// The parts are joined in order and the boundary is not kept: 32 and 16 bytes become one 48-byte
// secret. DepuisBloc passes an empty second part.
TSecretNetBaseScelle::TSecretNetBaseScelle(IPtr<IInterface> ASource,
                                                                         std::vector<uint8_t> APartie1,
                                                                         std::vector<uint8_t> APartie2,
                                                                         bool AStockeDansFichier)
    : TImplemente(true), FSource(std::move(ASource)), FSecret(std::move(APartie1)), FStockeDansFichier(AStockeDansFichier) {
  FSecret.insert(FSecret.end(), APartie2.begin(), APartie2.end());
}

IPtr<IGestionSecretChiffrementSymetrique> TSecretNetBaseScelle::DepuisBloc(
    const IPtr<IInterface>& ASource, const std::vector<uint8_t>& ABloc, uint8_t AGenreEntete,
    const IPtr<IInterface>& /*AFournisseur*/) {
  // This guards the fixed offsets read below. With an 8-byte TDateTime the prefix is 10 bytes:
  // options at 0, write mode at 1, date at 2 to 9, secret from 10.
  if (ABloc.size() < kTaillePrefixeBlocSecret) LeverBlocSecretInvalide();
  const uint8_t options = ABloc[0];
  TDateTime dateLimite;
  // Copied bytewise because offset 2 need not be aligned for a TDateTime.
  std::memcpy(&dateLimite, ABloc.data() + 2, sizeof dateLimite);
  std::vector<uint8_t> secret(ABloc.begin() + kTaillePrefixeBlocSecret, ABloc.end());
  if (const IPtr<IChiffreur> chiffreur = ChiffreurDeSourceSecret(ASource)) {
    std::vector<uint8_t> clair;
    if (!chiffreur->EssayerDechiffrer(secret, clair)) LeverBlocSecretInvalide();
    secret = std::move(clair);
  }
  // The support option exempts a base because its marker date, -693594.0, would otherwise count as
  // long past. Without that option, in support context, a limit of 45000.0 read at 45001.5 is
  // refused, while 0 means no limit.
  if ((options & kOptionSecretBaseSAV) == 0 && (AGenreEntete & kGenreEnteteContexteSAV) != 0 &&
      dateLimite != 0 && dateLimite < MaintenantPourSecretNetBase())
    LeverBaseSAVPerimee();
  IPtr<TSecretNetBaseScelle> gestion =
      Creer<TSecretNetBaseScelle>(ASource, std::move(secret), std::vector<uint8_t>{}, true);
  // The option and write mode bytes are not kept, so a caller that rewrites the block must supply
  // them again.
  gestion->FDateLimite = dateLimite;
  return gestion;
}

// Writes the date it is given and neither reads nor updates FDateLimite. Without a cipher, a new
// 32-byte secret and an 8-byte TDateTime give a 42-byte block.
std::vector<uint8_t> TSecretNetBaseScelle::BlocSecret(TDateTime ADateLimite, uint8_t AModeEcriture,
                                                                     uint8_t AOptions) {
  std::vector<uint8_t> bloc(kTaillePrefixeBlocSecret);
  bloc[0] = AOptions;
  bloc[1] = AModeEcriture;
  std::memcpy(bloc.data() + 2, &ADateLimite, sizeof ADateLimite);
  const IPtr<IChiffreur> chiffreur = ChiffreurDeSourceSecret(FSource);
  const std::vector<uint8_t> scelle = chiffreur ? chiffreur->Chiffrer(FSecret) : FSecret;
  bloc.insert(bloc.end(), scelle.begin(), scelle.end());
  return bloc;
}

// The result is a borrowed pointer: AGestion must keep the manager alive while it is used.
TSecretNetBaseScelle* TSecretNetBaseScelle::De(const IPtr<IGestionSecretChiffrementSymetrique>& AGestion) {
  return dynamic_cast<TSecretNetBaseScelle*>(AGestion.Get());
}

// Clearing the outputs keeps a caller from taking blocks left in its vectors by an earlier call
// for this secret's.
void TSecretNetBaseScelle::GetBlocs(std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSupport,
                                    std::vector<uint8_t>& ARemplissage, std::vector<uint8_t>& AEmpreinteCertificat) {
  ABlocClient.clear();
  ABlocSupport.clear();
  ARemplissage.clear();
  AEmpreinteCertificat.clear();
}

void TSecretNetBaseScelle::RecrireBloc(TStream&, TStream&, TypeStrategieCertificatChiffrement, TDateTime) {
  throw Exception(ChargerChaineRessource(GestionSecretChiffrementSymetrique_RS_SansBlocCles));
}

bool TSecretNetBaseScelle::MettreAJourBloc(TStream&, TypeStrategieCertificatChiffrement, TDateTime,
                                           bool ATolererSansMarqueur, bool) {
  // False reports that nothing was rewritten; the stream is left untouched in both outcomes.
  if (ATolererSansMarqueur) return false;
  throw Exception(ChargerChaineRessource(GestionSecretChiffrementSymetrique_RS_SansBlocCles));
}

namespace {
// A null result, from a null source or one without the service, is what sends the three factories
// below to the sealed secret.
IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> EnveloppeDeSourceSecret(const IPtr<IInterface>& ASource) {
  IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> enveloppe;
  if (ASource) Supports<IGestionChiffrementAsymSecretChiffrementSymetrique>(ASource, enveloppe);
  return enveloppe;
}
}  // namespace

IPtr<IGestionSecretChiffrementSymetrique> NouveauSecretNetBase(const IPtr<IInterface>& ASource,
                                                               const TypeMarqueurBlocSecret& AMarqueur) {
  if (IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> enveloppe = EnveloppeDeSourceSecret(ASource))
    return TGestionSecretChiffrementSymetrique::Create(std::move(enveloppe), SCC_CertificatConfigure, AMarqueur);
  return Creer<TSecretNetBaseScelle>(ASource);
}

// AGenreEntete matters only for a sealed secret, whose date limit is checked here; AOuvert and
// AMarqueur matter only to the library's manager.
IPtr<IGestionSecretChiffrementSymetrique> SecretNetBaseDepuisBloc(
    const IPtr<IInterface>& ASource, const std::vector<uint8_t>& ABloc, uint8_t AGenreEntete,
    const IPtr<IGestionSecretChiffrementSymetrique>& AOuvert, const TypeMarqueurBlocSecret& AMarqueur) {
  if (IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> enveloppe = EnveloppeDeSourceSecret(ASource))
    return TGestionSecretChiffrementSymetrique::CreateDepuisBloc(std::move(enveloppe), ABloc, kRotationSiPerimee,
                                                                 AOuvert, AMarqueur);
  return TSecretNetBaseScelle::DepuisBloc(ASource, ABloc, AGenreEntete, AOuvert);
}

IPtr<IGestionSecretChiffrementSymetrique> SecretNetBaseDepuisCleHistorique(const IPtr<IInterface>& ASource,
                                                                           std::vector<uint8_t> APartie1,
                                                                           std::vector<uint8_t> APartie2,
                                                                           bool AStockeDansFichier, bool AHacherMD5,
                                                                           const TypeMarqueurBlocSecret& AMarqueur) {
  if (IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> enveloppe = EnveloppeDeSourceSecret(ASource)) {
    // The manager takes the obfuscated forms; the built-in secret is in clear.
    if (!AStockeDansFichier) {
      // Only the built-in parts are converted: stored ones already have this form, and a second
      // pass would give the manager the wrong input. The parameters are copies, so the caller's
      // vectors do not change.
      APartie1 = OffusquerOctets(APartie1);
      APartie2 = OffusquerOctets(APartie2);
    }
    return TGestionSecretChiffrementSymetrique::CreateDepuisCleHistorique(std::move(enveloppe), APartie1, APartie2,
                                                                          AHacherMD5, AMarqueur);
  }
  // Here the parts are kept exactly as received, and AHacherMD5 and AMarqueur have no effect.
  return Creer<TSecretNetBaseScelle>(ASource, std::move(APartie1), std::move(APartie2), AStockeDansFichier);
}

std::vector<uint8_t> BlocSecretNetBase(IGestionSecretChiffrementSymetrique& AGestion, TDateTime ADateLimite,
                                       uint8_t AModeEcriture, uint8_t AOptions) {
  // Tested first because the sealed secret's own ConstruireBloc would write zero for both the mode
  // and the options.
  if (auto* scelle = dynamic_cast<TSecretNetBaseScelle*>(&AGestion))
    return scelle->BlocSecret(ADateLimite, AModeEcriture, AOptions);
  // This path passes on the date limit alone; AModeEcriture and AOptions are not part of the
  // manager's block.
  return AGestion.ConstruireBloc(ADateLimite, SCC_CertificatActuel, 0);
}

}  // namespace ql
