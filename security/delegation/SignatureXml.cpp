/*
 * Decides whether an XML element is signed by one of the expected certificates. Verifier has the
 * platform layer read the signature, turns away what that reading refuses, narrows the expected
 * certificates to candidates, then runs the cryptographic check with one candidate after another.
 * Refusals are journaled and answer false, while an unsupported method or a signature value that
 * no candidate matches raises EExceptionChiffrement. The certificate kept from a former check is
 * dropped at the start and set again only on success.
 */
#include "security/delegation/SignatureXml.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/xml/SignatureXml.h"

namespace ql {

namespace {

const TResourceString& MessageRefusSignatureXml(platform::TRefusSignatureXml ARefus) {
  switch (ARefus) {
    case platform::TRefusSignatureXml::Incomplete:
      return SignatureXml_RS_Incomplete;
    case platform::TRefusSignatureXml::ReferenceNonUnique:
      return SignatureXml_RS_ReferenceNonUnique;
    case platform::TRefusSignatureXml::ReferenceHorsElement:
      return SignatureXml_RS_ReferenceHorsElement;
    case platform::TRefusSignatureXml::IdentifiantEnDouble:
      return SignatureXml_RS_IdentifiantEnDouble;
    case platform::TRefusSignatureXml::TransformationRefusee:
      return SignatureXml_RS_TransformationRefusee;
    case platform::TRefusSignatureXml::Aucun:
    case platform::TRefusSignatureXml::SansSignature:
      break;
  }
  // Values without a message of their own leave the switch and share the "not signed" text, so the
  // function returns a valid reference whatever it is given.
  return SignatureXml_RS_NonSigne;
}

[[noreturn]] void LeverSignatureXmlIncorrecte(int32_t ACode) {
  throw EExceptionChiffrement(
      FormaterErreurWindowsRes(Chiffreur_RS_VerificationSignatureEchouee_DSS, ACode, u"CryptXmlVerifySignature"));
}

}  // namespace

TSignatureXml::TSignatureXml(platform::TNoeudXml AXml, IPtr<ICustomJournal> AJournal,
                             std::vector<IPtr<ICertificat>> ACertificats)
    : FJournal(std::move(AJournal)),
      FXml(AXml),
      FDocument(AppelerPlateforme([&] { return &AXml.Document(); })),
      FCertificats(std::move(ACertificats)) {}

// The whole URI is compared, letter case included; Verifier takes the 0 as the mark of an
// unsupported method.
uint32_t TSignatureXml::AlgorithmeDeSignature(std::string_view AUri) {
  if (AUri == platform::kUriSignatureRsaSha1) return kAlgorithmeEmpreinteSHA1;
  if (AUri == platform::kUriSignatureRsaSha256) return kAlgorithmeEmpreinteSHA256;
  return 0;
}

void TSignatureXml::Journaliser(StringView ATexte) {
  if (FJournal) FJournal->Ecrire(ATexte);
}

bool TSignatureXml::Verifier() {
  FCertificat = nullptr;
  platform::TSignatureXmlLue lue;
  // Only the reading is covered by this catch: exceptions from loading the carried certificate or
  // from the cryptographic check reach the caller.
  try {
    lue = AppelerPlateforme([&] { return platform::LireSignatureXml(FXml); });
  } catch (const Exception& e) {
    Journaliser(e.Message());
    return false;
  }
  // A document without signature proves nothing: refused.
  if (lue.Signature.EstNul()) {
    Journaliser(ChargerChaineRessource(SignatureXml_RS_NonSigne));
    return false;
  }
  // Several signatures are noted but do not end the check, which goes on with the one that was
  // read.
  if (lue.NombreSignaturesDocument > 1) Journaliser(ChargerChaineRessource(SignatureXml_RS_PlusieursSignatures));
  if (lue.Refus != platform::TRefusSignatureXml::Aucun) {
    Journaliser(ChargerChaineRessource(MessageRefusSignatureXml(lue.Refus)));
    return false;
  }
  // The carried certificate only selects among the expected ones, by its
  // thumbprint (the SHA-1 digest of its bytes, so that one equal to an
  // expected certificate's is that very certificate); one that matches none
  // is loaded, and a broken one raises before anything is trusted.
  const bool porte = !lue.CertificatPorte.empty();
  std::vector<IPtr<ICertificat>> candidats;
  if (porte) {
    for (const IPtr<ICertificat>& attendu : FCertificats)
      if (attendu && attendu->Empreinte(kAlgorithmeEmpreinteSHA1) == lue.EmpreinteCertificatPorte) {
        candidats.push_back(attendu);
        break;
      }
    // Comes before the test for an empty list of expected certificates, so a broken carried
    // certificate raises even when none is expected.
    if (candidats.empty()) static_cast<void>(CertificatDepuisOctets(lue.CertificatPorte));  // raises when broken
  }
  if (FCertificats.empty()) {
    Journaliser(ChargerChaineRessource(SignatureXml_RS_PasDeCertificat));
    return false;
  }
  if (porte) {
    if (candidats.empty()) {
      Journaliser(ChargerChaineRessource(SignatureXml_RS_CertificatNeCorrespondPas));
      return false;
    }
  } else {
    // Null entries are skipped; if the list holds nothing else, the loop below has no candidate
    // and the final raise is reached.
    for (const IPtr<ICertificat>& attendu : FCertificats)
      if (attendu) candidats.push_back(attendu);
  }
  if (AlgorithmeDeSignature(lue.MethodeSignature) == 0) LeverSignatureXmlIncorrecte(platform::ERROR_NOT_SUPPORTED);
  // With three expected certificates, no carried one and a signature made by the second, the first
  // answers SignatureIncorrecte, the second Valide, and the third is not tried.
  for (const IPtr<ICertificat>& candidat : candidats) {
    const std::shared_ptr<const platform::TCertificatX509> contexte = candidat->Contexte();
    switch (AppelerPlateforme([&] { return platform::VerifierSignatureXml(FXml, *contexte); })) {
      case platform::TVerdictSignatureXml::Valide:
        FCertificat = candidat;
        return true;
      // The digest depends on the signed content and not on the certificate, so another candidate
      // could not change this verdict. The journal line ends with Error = 0x00000002, Info =
      // 0x00000001.
      case platform::TVerdictSignatureXml::DigestIncorrect:
        Journaliser(Format(SignatureXml_RS_DigestIncorrect_XX, kErreurStatutDigestInvalide, kInfoStatutReferenceInterne));
        return false;
      case platform::TVerdictSignatureXml::Refusee:
        Journaliser(ChargerChaineRessource(MessageRefusSignatureXml(lue.Refus)));
        return false;
      case platform::TVerdictSignatureXml::SignatureIncorrecte:
        break;  // the next expected certificate, if any
    }
  }
  LeverSignatureXmlIncorrecte(platform::STATUS_INVALID_SIGNATURE);
}

}  // namespace ql
