/*
 * Builds a batch of HTML mails, sends it once and sums up the outcome as text. The batch owns its
 * mails and hands out references for the caller to fill; EnvoyerTout then has the protection look
 * at them, the converter turn them into SMTP mails and the sending method take those over. The
 * time part set by the constructor is shared by the boundaries and identifiers of the batch, and
 * each mail adds its number. The result class counts successes and failures, from which GetTexte
 * writes its summary.
 */
#include "comm/courriel/EnvoiCourriersHtml.h"

#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// The characters ASCII holds; the others are dropped.
String EnAscii(StringView ATexte) {
  String ascii;
  for (char16_t c : ATexte)
    if (c < 0x80) ascii += c;
  return ascii;
}

}  // namespace

// FNom is declared before FNomMailer, so it already holds the product name when it serves as the
// fallback. The time part goes down to the millisecond: 16 December 2026, 21:44:55.123 gives
// 20261216214455123.
TEnvoiCourriersHtml::TEnvoiCourriersHtml(String ANomGeneriqueProduit, String ANomProduitEtVersion,
                                         bool AInhiberCopieCourrier)
    : FNom(std::move(ANomGeneriqueProduit)),
      FNomMailer(ANomProduitEtVersion.empty() ? FNom : std::move(ANomProduitEtVersion)),
      FPartieVariable(FormatDateTime(u"yyyymmddhhnnsszzz", HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false))),
      FInhiberCopieCourrier(AInhiberCopieCourrier) {
  String produit = FNom;
  for (char16_t& c : produit)
    if (c == u' ') c = u'_';
  FSuffixeIdentifiant = u"." + produit + u"@" + EnAscii(GetNomDNSPoste());
}

std::unique_ptr<TEnvoiCourriersHtml> TEnvoiCourriersHtml::CreateStd(IInformationApplication& AInformation,
                                                                    bool AInhiberCopieCourrier) {
  auto lot = std::make_unique<TEnvoiCourriersHtml>(AInformation.NomProduit(), AInformation.NomApplication(4, 0),
                                                   AInhiberCopieCourrier);
  lot->NouveauCourrierHtml();
  return lot;
}

TCourrierHtml& TEnvoiCourriersHtml::NouveauCourrierHtml() {
  // The count is read before the mail is added: the first mail gets 0, the third gets 2.
  const String numero = Format(u"%d", static_cast<int32_t>(FCourriers.size()));
  auto courrier = std::make_unique<TCourrierHtml>(u"NouvelleSection" + FPartieVariable + numero);
  courrier->FNomMailer = FNomMailer;
  courrier->FIdentifiant = FPartieVariable + numero + FSuffixeIdentifiant;
  FCourriers.push_back(std::move(courrier));
  // The list holds pointers, so this reference survives the growth of the list; it ends when
  // EnvoyerTout clears the batch.
  return *FCourriers.back();
}

TCourrierHtml& TEnvoiCourriersHtml::GetPremierCourrier() {
  if (FCourriers.empty()) return NouveauCourrierHtml();
  return *FCourriers.front();
}

void TEnvoiCourriersHtml::SetProgression(IPtr<IProgression> AProgression) { FProgression = std::move(AProgression); }

IPtr<IResultat> TEnvoiCourriersHtml::EnvoyerTout(const TypeParametresEmail& AParametres, bool APourTest,
                                                 TCustomTraceur* ATraceur, bool APrioritaire,
                                                 const IPtr<ICallbackEMail>& ACallback) {
  if (FMethodeEnvoi) throw Exception(ChargerChaineRessource(EnvoiCourriersHtml_RS_Reentrance));
  try {
    if (AParametres.ParametresIncomplets())
      return Creer<TErreur>(ChargerChaineRessource(ParametresSmtp_RS_ParametresIncomplets));
  } catch (const std::exception& e) {
    return Creer<TErreur>(MessageException(e));
  }
  // From here on FMethodeEnvoi marks the batch as used, even if it is then found empty or is
  // refused by the protection. Incomplete parameters are tested earlier, so the caller can correct
  // them and call again.
  FMethodeEnvoi = AParametres.MethodeEnvoiEMail;
  const IPtr<IConvertisseurEMail> convertisseur = AParametres.ConvertisseurEMail;
  const IPtr<IProtectionEnvoi> protection = AParametres.ProtectionEnvoi;
  if (FCourriers.empty() && !APourTest)
    return Creer<TErreur>(ChargerChaineRessource(EnvoiCourriersHtml_RS_AucunCourrier));
  if (protection) {
    // The protection only borrows the list: the pointer is withdrawn on both paths, exception
    // included, before the batch is converted and cleared.
    protection->SetCourriers(&FCourriers);
    bool accepte = false;
    try {
      accepte = protection->Verifier();
    } catch (...) {
      protection->SetCourriers(nullptr);
      throw;
    }
    protection->SetCourriers(nullptr);
    if (!accepte) return Creer<TErreur>(ChargerChaineRessource(EnvoiCourriersHtml_RS_EnvoiHorsDomainesAnnule));
  }
  const TypeCourriersSmtp courriers =
      convertisseur->Convertir(FCourriers, FMethodeEnvoi->GetExpediteurImpose(), FInhiberCopieCourrier);
  FCourriers.clear();
  // The maximum is the last index counted from 0: 4 for 5 mails.
  if (FProgression) FProgression->SetValeurMax(static_cast<int32_t>(courriers.size()) - 1);
  FMethodeEnvoi->SetProgression(FProgression);
  FMethodeEnvoi->SetTraceur(ATraceur);
  return FMethodeEnvoi->Envoyer(courriers, ACallback, APrioritaire);
}

String TResultatEnvoiCourriersHtml::GetTexte() {
  const int32_t total = FSucces + FEchecs;
  String texte = Format(ResultatEnvoiCourriersHtml_RS_Envoi_D, total);
  if (FAvecCopies) {
    // Each mail and its copy are counted separately, so half the total are copies: 6 gives 3. A
    // total of 1 gives 0 and adds no mention.
    const int32_t copies = total / 2;
    if (copies == 1)
      texte += u" " + Format(ResultatEnvoiCourriersHtml_RS_DontCopie_D, copies);
    else if (copies > 1)
      texte += u" " + Format(ResultatEnvoiCourriersHtml_RS_DontCopies_D, copies);
  }
  texte += u"\r\n\r\n";
  if (FEchecs > 0)
    texte += Format(ResultatEnvoiCourriersHtml_RS_Echecs_DD, FEchecs, total);
  else
    texte += ChargerChaineRessource(ResultatEnvoiCourriersHtml_RS_EnvoiReussi);
  if (FEchecs != 0 && total > 0) {
    // The set merges repeated addresses, so two failed mails to the same recipient give FEchecs =
    // 2 but still the singular sentence.
    if (FDestinatairesEnEchec.size() == 1) {
      texte += u"\r\n" + Format(ResultatEnvoiCourriersHtml_RS_DestinataireConcerne_S, *FDestinatairesEnEchec.begin());
    } else {
      texte += u"\r\n" + ChargerChaineRessource(ResultatEnvoiCourriersHtml_RS_DestinatairesConcernes);
      for (const String& destinataire : FDestinatairesEnEchec) texte += u"\r\n\t" + destinataire;
    }
  }
  return texte;
}

void TResultatEnvoiCourriersHtml::AjouterEchec(const String& AMessage, const std::vector<String>& ADestinataires) {
  ++FEchecs;
  if (!AMessage.empty()) Ajouter(Creer<TErreur>(AMessage));
  FDestinatairesEnEchec.insert(ADestinataires.begin(), ADestinataires.end());
}

}  // namespace ql
