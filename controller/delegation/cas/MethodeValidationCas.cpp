/*
 * Builds the request of each CAS validation method and passes it to the ticket-validation service.
 * The derived classes give the base a method name and a request path; their Valider composes the
 * address with ConstruireUrl, then sends through EnvoyerRequete. The two GET methods differ only
 * in those constants, while the SAML one moves the ticket from the address to a posted body. The
 * answer does not come back here: the routine given at construction reads it.
 */
#include "controller/delegation/cas/MethodeValidationCas.h"

#include <utility>

#include "framework/internet/CodageUrl.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

constexpr char16_t kVerbeGet[] = u"GET";
constexpr char16_t kVerbePost[] = u"POST";

}  // namespace

String ComplementCodeEtablissementCas(StringView ACode) {
  // A code "A&B" gives "&CODE_ETABLISSEMENT=A%26B", so it cannot open a second parameter. An empty
  // code is not filtered out: the parameter name is still written.
  return u"&CODE_ETABLISSEMENT=" + EncoderParametreUrl(ACode);
}

TMethodeValidationCas::TMethodeValidationCas(StringView ANomMethode, StringView ARequete, StringView AUrlValidation,
                                             StringView AUrlPublique, TypeInterpreteurReponseCas AInterpreteur)
    : TImplemente(true),
      FInterpreteur(std::move(AInterpreteur)),
      FNomMethode(ANomMethode),
      FUrlPublique(AUrlPublique),
      FUrlValidation(AUrlValidation),
      FRequete(ARequete) {
  const String suffixe = u"/" + FNomMethode;
  // The size test comes first because the subtraction is unsigned and would wrap on a shorter
  // address. For serviceValidate the suffix has 16 characters, so "/cas/ServiceValidate", 20 long,
  // is cut to "/cas"; the case of what remains is untouched.
  if (FUrlValidation.size() >= suffixe.size() &&
      EnMinuscules(StringView(FUrlValidation).substr(FUrlValidation.size() - suffixe.size())) == EnMinuscules(suffixe))
    FUrlValidation.resize(FUrlValidation.size() - suffixe.size());
}

String TMethodeValidationCas::ConstruireUrl(StringView ATicket, StringView AParamUrl, StringView AComplement) const {
  String url = FUrlValidation + FRequete + UrlServiceCas(FUrlPublique, AParamUrl);
  if (!ATicket.empty()) url += u"&ticket=" + EncoderParametreUrl(ATicket);
  // The complement is added as it stands, so it must already be encoded and begin with "&", as
  // ComplementCodeEtablissementCas returns it.
  url += AComplement;
  return url;
}

void TMethodeValidationCas::EnvoyerRequete(StringView AUrl, StringView AVerbe, StringView ACorps,
                                           const IPtr<IServiceValidationTicket>& AService) const {
  std::vector<uint8_t> corps;
  String entetes;
  // The comparison respects case, so "post" would be sent without body or header. For a GET,
  // ACorps is ignored.
  if (AVerbe == kVerbePost) {
    const std::string utf8 = StringVersUtf8(ACorps);
    corps.assign(utf8.begin(), utf8.end());
    entetes = kEnteteContenuXmlCas;
  }
  // Must precede Executer, which starts the request and returns at once: the answer needs its
  // reader in place. The routine is passed as a copy, so this object can serve for further
  // validations.
  AService->SetInterpreteur(FInterpreteur);
  // The body and header are locals and the address is often a temporary, so a service still
  // working after this call returns needs its own copies.
  AService->Executer(AVerbe, AUrl, corps, entetes);
}

TMethodeServiceValidate::TMethodeServiceValidate(StringView AUrlValidation, StringView AUrlPublique,
                                                 TypeInterpreteurReponseCas AInterpreteur)
    : TMethodeValidationCas(u"serviceValidate", kRequeteServiceValidateCas, AUrlValidation, AUrlPublique,
                            std::move(AInterpreteur)) {}

void TMethodeServiceValidate::Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
                                      const IPtr<IServiceValidationTicket>& AService) {
  EnvoyerRequete(ConstruireUrl(ATicket, AParamUrl, AComplement), kVerbeGet, u"", AService);
}

TMethodeProxyValidate::TMethodeProxyValidate(StringView AUrlValidation, StringView AUrlPublique,
                                             TypeInterpreteurReponseCas AInterpreteur)
    : TMethodeValidationCas(u"proxyValidate", kRequeteProxyValidateCas, AUrlValidation, AUrlPublique,
                            std::move(AInterpreteur)) {}

void TMethodeProxyValidate::Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
                                    const IPtr<IServiceValidationTicket>& AService) {
  EnvoyerRequete(ConstruireUrl(ATicket, AParamUrl, AComplement), kVerbeGet, u"", AService);
}

TMethodeSamlValidate::TMethodeSamlValidate(StringView AUrlValidation, StringView AUrlPublique,
                                           TypeInterpreteurReponseCas AInterpreteur)
    : TMethodeValidationCas(u"samlValidate", kRequeteSamlValidateCas, AUrlValidation, AUrlPublique,
                            std::move(AInterpreteur)) {}

String TMethodeSamlValidate::CorpsRequete(StringView ATicket, const TGUID& ARequestId, int64_t AIssueInstantUtcMs) {
  // 19 is the width of four spaces, "<samlp:Request" (14) and one space, which lines the
  // attributes up under xmlns:samlp.
  const String alignement(19, u' ');
  return String(u"<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n") +
         u"  <SOAP-ENV:Header/>\r\n" + u"  <SOAP-ENV:Body>\r\n" +
         u"    <samlp:Request xmlns:samlp=\"urn:oasis:names:tc:SAML:1.0:protocol\"\r\n" + alignement +
         u"MajorVersion=\"1\"\r\n" + alignement + u"MinorVersion=\"1\"\r\n" + alignement + u"RequestID=\"" +
         ARequestId.EnTexte() + u"\"\r\n" + alignement + u"IssueInstant=\"" +
         HorodatageUtcMsEnIso8601(AIssueInstantUtcMs) + u"\">\r\n" + u"      <samlp:AssertionArtifact>" +
         EncoderEntitesHtml(String(ATicket), true) + u"</samlp:AssertionArtifact>\r\n" + u"    </samlp:Request>\r\n" +
         u"  </SOAP-ENV:Body>\r\n" + u"</SOAP-ENV:Envelope>\r\n";
}

void TMethodeSamlValidate::Valider(StringView ATicket, StringView AParamUrl, StringView AComplement,
                                   const IPtr<IServiceValidationTicket>& AService) {
  // The empty ticket makes ConstruireUrl leave out "&ticket="; the real one travels in the
  // envelope. Each call takes a new request identifier and the current time.
  EnvoyerRequete(ConstruireUrl(u"", AParamUrl, AComplement), kVerbePost,
                 CorpsRequete(ATicket, CreerGUID(), GetHorodatageUtcMs()), AService);
}

}  // namespace ql
