// A batch of HTML mails composed together and sent in one go, and the
// result of a sending. The caller takes new mails from the batch (each with
// its boundary and message identifier), fills them, then calls EnvoyerTout
// with the sending bundle: the batch is checked by the send protection,
// converted and handed to the sending method, once.
//
//   TEnvoiCourriersHtml lot(u"VELMORA", u"VELMORA 2025.0.2.5", false);
//   TCourrierHtml& courrier = lot.NouveauCourrierHtml();
//   ... recipients, subject, content ...
//   IPtr<IResultat> resultat = lot.EnvoyerTout(parametresEmail, false, nullptr, true, nullptr);
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "comm/courriel/CourrierHtml.h"
#include "comm/courriel/I_MethodeEnvoiEMail.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLPatience.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h
struct TypeParametresEmail;

QL_RESOURCESTRING(EnvoiCourriersHtml_RS_Reentrance, u"Erreur interne (réentrance)")
QL_RESOURCESTRING(EnvoiCourriersHtml_RS_AucunCourrier, u"Il n'y a aucun courrier électronique à envoyer.")
QL_RESOURCESTRING(EnvoiCourriersHtml_RS_EnvoiHorsDomainesAnnule,
                  u"L'envoi de courriers électroniques à des adresses hors Quorlane a été annulé.")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Envoi_D, u"Envoi d'e-mails : %d")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_DontCopie_D, u"(dont %d copie pour conservation)")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_DontCopies_D, u"(dont %d copies pour conservation)")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Echecs_DD, u"Des e-mails n'ont pas pu être envoyés : %d/%d")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_EnvoiReussi, u"L'envoi s'est bien déroulé.")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_DestinataireConcerne_S, u"Le destinataire concerné est %s.")
QL_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_DestinatairesConcernes, u"Les destinataires concernés sont :")

class TEnvoiCourriersHtml {
 public:
  // The mailer name is ANomProduitEtVersion, or ANomGeneriqueProduit when
  // that is empty.
  TEnvoiCourriersHtml(String ANomGeneriqueProduit, String ANomProduitEtVersion, bool AInhiberCopieCourrier);
  explicit TEnvoiCourriersHtml(String ANom) : TEnvoiCourriersHtml(std::move(ANom), String(), false) {}

  // A batch named after the application (its product name, then with its
  // version for the mailer) holding one empty mail, the one the caller
  // composes (GetPremierCourrier).
  static std::unique_ptr<TEnvoiCourriersHtml> CreateStd(IInformationApplication& AInformation,
                                                        bool AInhiberCopieCourrier = false);

  // The generic product name.
  const String& GetNom() const { return FNom; }
  const String& GetNomMailer() const { return FNomMailer; }
  // The creation time, local, "yyyymmddhhnnsszzz".
  const String& GetPartieVariable() const { return FPartieVariable; }
  // A new mail at the end of the batch: boundary "NouvelleSection" with the
  // variable part and the count of mails before it; identifier the variable
  // part, that count and "." + the product name ("_" for blanks) + "@" + the
  // workstation's DNS name in ASCII.
  TCourrierHtml& NouveauCourrierHtml();
  TCourrierHtml& AjouterCourrier() { return NouveauCourrierHtml(); }
  // The first mail; one is added when the batch has none.
  TCourrierHtml& GetPremierCourrier();
  const TListeCourriersHtml& GetCourriers() const { return FCourriers; }
  int32_t NombreCourriersHtml() const { return static_cast<int32_t>(FCourriers.size()); }

  String IdentifiantEnvoi;
  void SetProgression(IPtr<IProgression> AProgression);

  // Sends the batch, once: a second call raises "Erreur interne
  // (réentrance)". Incomplete parameters, an empty batch (unless
  // APourTest), a batch the protection refuses give an error result and send
  // nothing; then the mails are converted (the batch is emptied) and the
  // method's result is the answer.
  [[nodiscard]] IPtr<IResultat> EnvoyerTout(const TypeParametresEmail& AParametres, bool APourTest,
                                            TCustomTraceur* ATraceur, bool APrioritaire,
                                            const IPtr<ICallbackEMail>& ACallback);

 private:
  String FNom;
  String FNomMailer;
  String FPartieVariable;
  String FSuffixeIdentifiant;
  bool FInhiberCopieCourrier;
  IPtr<IProgression> FProgression;
  IPtr<IMethodeEnvoiEMail> FMethodeEnvoi;
  TListeCourriersHtml FCourriers;
};

struct IResultatEnvoiCourriersHtml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E3B85A17-6C2D-4F09-B4A1-8D7E29C05F36}");
  virtual int32_t GetNombreSucces() = 0;
  virtual int32_t GetNombreEchecs() = 0;
  virtual std::vector<String> GetDestinatairesEnEchec() = 0;
};

// The counts of a sending, its failed recipients and its summary.
class TResultatEnvoiCourriersHtml : public TImplemente<TResultat, IResultatEnvoiCourriersHtml> {
  QL_CLASSE(TResultatEnvoiCourriersHtml, TResultat)

 public:
  int32_t GetNombreSucces() override { return FSucces; }
  int32_t GetNombreEchecs() override { return FEchecs; }
  std::vector<String> GetDestinatairesEnEchec() override {
    return {FDestinatairesEnEchec.begin(), FDestinatairesEnEchec.end()};
  }
  // "Envoi d'e-mails : n", the kept copies, then the success sentence or the
  // failures and their recipients.
  String GetTexte() override;
  bool EstErreur() override { return FEchecs != 0; }

  void AjouterSucces() { ++FSucces; }
  // One more failed mail; a message becomes an error sub-result.
  void AjouterEchec(const String& AMessage, const std::vector<String>& ADestinataires);
  // Every mail was doubled by a copy the sender keeps.
  void SetAvecCopies(bool AAvecCopies) { FAvecCopies = AAvecCopies; }

 private:
  int32_t FSucces = 0;
  int32_t FEchecs = 0;
  std::set<String> FDestinatairesEnEchec;
  bool FAvecCopies = false;
};

}  // namespace ql
