/*
 * Decides whether a certificate can serve a TLS server, then completes the machine's stores with
 * the certificates its chain needs. The cheap tests on the certificate itself come first, then the
 * platform builds and judges the chain, and only an accepted chain reaches the step that writes to
 * a store. Each refusal is an exception whose text tells the user the cause.
 */
#include "framework/configuration/VerificationCertificatTLS.h"

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/chiffrement/MagasinCertificats.h"

namespace ql {

namespace {

// A validity date as the general date-time conversion writes it, in local time.
String DateValiditeEnTexte(int64_t AHorodatage) {
  return FormatDateTime(u"ddddd hh:nn:ss", HorodatageUtcMsEnDateTime(AHorodatage, false));
}

// The message puts the function first, then the code as eight hexadecimal digits, then the text:
// code 5 reads 0x00000005.
[[noreturn]] void LeverCertificatNeConvientPas(int32_t ACode, const String& AMessage, StringView AFonction) {
  throw Exception(Format(VerificationCertificatTLS_RS_NeConvientPas_XSS, ACode, AMessage, String(AFonction)));
}

// The chain, end certificate first; raises when the policy rejects it.
std::vector<std::shared_ptr<const platform::TCertificatX509>> ChaineAcceptee(const IPtr<ICertificat>& ACertificat) {
  // Two ways to fail: the platform throws when the chain cannot be built, or returns a verdict
  // whose nonzero code is a refusal. Both end in the same message, told apart by the function
  // name.
  platform::TVerdictChaine verdict;
  try {
    verdict = platform::VerifierChaineServeurTLS(*ACertificat->Contexte(), ContextesDesMagasins(u"ROOT"),
                                                 ContextesDesMagasins(u"CA"));
  } catch (const platform::ErreurPlateforme& e) {
    LeverCertificatNeConvientPas(e.Code(), MessageSystemeErreur(e.Code()), u"CertGetCertificateChain");
  }
  // The policy's verdict is read: a chain it rejects does not serve.
  if (verdict.Code != 0)
    LeverCertificatNeConvientPas(verdict.Code, Utf8VersString(verdict.Texte), u"CertVerifyCertificateChainPolicy");
  // The explicit move is needed: a member of a local is not moved by a plain return, and the
  // vector would be copied.
  return std::move(verdict.Elements);
}

}  // namespace

void VerifierCertificatServeurTLS(const IPtr<ICertificat>& ACertificat) {
  if (!ACertificat) throw Exception(ChargerChaineRessource(VerificationCertificatTLS_RS_CertificatIntrouvable));
  if (!(ACertificat->UsagesEtendus() & kUsageEtenduAuthentificationServeur))
    throw Exception(ChargerChaineRessource(VerificationCertificatTLS_RS_PasAuthentificationServeur));
  if (!ACertificat->PossedeClePrivee())
    throw Exception(ChargerChaineRessource(VerificationCertificatTLS_RS_SansClePrivee));
  if (!ACertificat->EstValideLe(GetHorodatageUtcMs()))
    throw Exception(Format(VerificationCertificatTLS_RS_Validite_SS, DateValiditeEnTexte(ACertificat->DebutValidite()),
                           DateValiditeEnTexte(ACertificat->FinValidite())));
  const auto chaine = ChaineAcceptee(ACertificat);
  const IPtr<IMagasinCertificats> racines = OuvrirMagasinCertificats(u"ROOT", true);
  const IPtr<IMagasinCertificats> intermediaires = OuvrirMagasinCertificats(u"CA", true);
  const bool administrateur = EstAdministrateurLocal();
  // Starts at 1 because element 0 is the certificate being checked. Without administrator rights
  // the first absent element raises, so nothing has been added by then.
  for (std::size_t i = 1; i < chaine.size(); ++i) {
    const IPtr<ICertificat> element = CertificatDepuisContexte(chaine[i], 1);
    const std::vector<uint8_t> sha1 = element->Empreinte(kAlgorithmeEmpreinteSHA1);
    if (racines->ParEmpreinte(sha1) || intermediaires->ParEmpreinte(sha1)) continue;
    if (!administrateur) throw Exception(ChargerChaineRessource(VerificationCertificatTLS_RS_CertificatManquant));
    intermediaires->Ajouter(element);
  }
}

}  // namespace ql
