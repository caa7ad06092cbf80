/*
 * Builds links to the redirection page as plain text: a base address followed by a query filled
 * from resource strings. LienRedirection does the assembly. The functions that take application
 * information supply it with product, version and country, and the documentation and explanation
 * links then append a type to its result. The hosting console link goes its own way, with a
 * shorter query and an exception when the product has no console.
 */
#include "framework/application/liens/LiensProduit.h"

#include "framework/application/AccesInformationApplication.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// The product code of the hosting console: this system's product alone has
// one, its code text.
String CodeConsoleHebergementLien(TypeProduitQuorlane AProduit) {
  // An empty result stands for "no console"; LienConsoleHebergement turns it into an exception.
  return AProduit == PQL_KX ? CodeProduitQuorlane(AProduit) : String();
}

}  // namespace

void AjouterTypeLien(String& ALien, StringView AType) {
  ALien += u"&type=";
  ALien += AType;
}

String CodeProduitPourLien(TypeProduitQuorlane AProduit) {
  String code = CodeProduitQuorlane(AProduit);
  // The query thus carries a product value even when CodeProduitQuorlane yields an empty text.
  return code.empty() ? String(kCodeProduitInconnu) : code;
}

String LienRedirection(TypeProduitQuorlane AProduit, const TypeVersion& AVersion, TypePaysDistribution APays,
                       StringView APage, StringView ALangue, StringView AFlag) {
  const String produit = CodeProduitPourLien(AProduit);
  const String version = AVersion.EnChaine(u".");
  const String pays = NomValeurPaysDistribution(APays);
  const String page(APage);
  const String langue(ALangue);
  String lien =
      String(kPageRedirectionEditeur) + Format(LiensProduit_RS_Requete_SSSSS, produit, page, version, pays, langue);
  if (!AFlag.empty()) {
    const String flag(AFlag);
    // The flag's placeholder is %5, the sixth argument counted from 0, so the five values of the
    // main query are passed again ahead of it.
    lien += Format(LiensProduit_RS_Flag_S, produit, page, version, pays, langue, flag);
  }
  return lien;
}

String LienRedirectionApplication(IInformationApplication& AInformation, StringView APage, StringView ALangue,
                                  StringView AFlag) {
  const TypeVersion version = TypeVersion::Create(AInformation.GetVersion(), kNumerosVersionLien, false);
  return LienRedirection(AInformation.Produit(), version, AInformation.Pays(), APage, ALangue, AFlag);
}

String LienRedirectionGlobal(StringView APage, StringView ALangue, StringView AFlag) {
  IPtr<IInformationApplication> information;
  // Missing application information gives an empty text here, not an exception, so a caller has to
  // test for it.
  if (!EssayerInformationApplicationGlobale(information)) return String();
  return LienRedirectionApplication(*information, APage, ALangue, AFlag);
}

String LienDocumentationProduit(IInformationApplication& AInformation, StringView APage, StringView ALangue,
                                StringView AFlag) {
  String lien = LienRedirectionApplication(AInformation, APage, ALangue, AFlag);
  // The type comes last, after the flag if there is one: "...&lg=1036&flag=x&type=LienDocProduit".
  AjouterTypeLien(lien, kTypeLienDocProduit);
  return lien;
}

String LienRenforcerSecurite(IInformationApplication& AInformation, StringView ALangue, StringView AFlag) {
  return LienDocumentationProduit(AInformation, kPageRenforcerSecurite, ALangue, AFlag);
}

String LienPageExplication(IInformationApplication& AInformation, StringView ACle, StringView ALangue,
                           StringView AOrigine) {
  String lien = LienRedirectionApplication(AInformation, ACle, ALangue, AOrigine);
  AjouterTypeLien(lien, kTypeLienPageExplication);
  return lien;
}

String LienTelechargementClient(TypeProduitQuorlane AProduit, StringView AFlag) {
  // Only the version and the country come from the running application; the product is the
  // caller's and may be a different one.
  const IPtr<IInformationApplication> information = GetInformationApplication();
  return LienRedirection(AProduit, TypeVersion::Create(information->GetVersion(), kNumerosVersionLien, false),
                         information->Pays(), kPageTelechargementClient,
                         ChargerChaineRessource(LiensProduit_RS_LangueLien), AFlag);
}

String LienConsoleHebergement(IInformationApplication& AInformation) {
  const String code = CodeConsoleHebergementLien(AInformation.Produit());
  if (code.empty()) throw Exception(ChargerChaineRessource(LiensProduit_RS_NonGere));
  // The page name is fixed in the resource text and no version is sent, so three values fill this
  // query.
  return String(kPageRedirectionEditeur) + Format(LiensProduit_RS_RequeteConsole_SSS, code,
                                                  NomValeurPaysDistribution(AInformation.Pays()),
                                                  ChargerChaineRessource(LiensProduit_RS_LangueLien));
}

}  // namespace ql
