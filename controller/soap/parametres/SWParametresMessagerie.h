// TSWParametresMessagerie: the service class of the SOAP port
// ParametresMessagerie (I_SWParametresMessagerie.h), over the internet
// settings store and, when registered, the background mail sender.
//
// A write starts from the stored settings: the exposed server fields are
// replaced, the sender account whose address is AdresseExpediteur is updated
// (added when absent) and becomes the one in use; the other accounts, the
// OAuth settings and the client name stay; the password stays too when the
// write sends the mask a read answers in its place. Every text is bounded
// (kLongueurMaxTexteParametresMessagerie) before anything is stored.
// The test sends one mail to the sender's own address through the stored
// settings (subject "Test d'envoi d'e-mail (…)", a page saying "Ceci est un
// test."), so that an administrator sees a mail arrive; its trace never
// holds the password nor its base64 forms.
#pragma once

#include <cstddef>

#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/parametres/I_SWParametresMessagerie.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(SWParametresMessagerie_RS_EnvoiAsyncAbsent, u"FGestionnaireEnvoiCourriersHtmlAsync = NIL")
QL_RESOURCESTRING(SWParametresMessagerie_RS_TexteTropLong_SD, u"Texte trop long : %s (au plus %d caractères)")

inline constexpr size_t kLongueurMaxTexteParametresMessagerie = 1024;
// The mailer name of the test batch.
inline constexpr char16_t kNomMailerTestParametresMessagerie[] = u"TSWParametresMessagerie";

struct TComposantsSWParametresMessagerie {
  IPtr<IStockageParametresInternet> StockageParametresInternet;
  IPtr<IGestionnaireEnvoiCourriersHtmlAsync> GestionnaireEnvoiCourriersHtmlAsync;  // optional
  IPtr<IInformationApplication> InformationApplication;  // optional: the test's product name
};

class TSWParametresMessagerie final
    : public TImplemente<TSWInvokableClassAvec<TSWParametresMessagerie, TComposantsSWParametresMessagerie>,
                         ISWParametresMessagerie> {
  QL_CLASSE(TSWParametresMessagerie, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // The settings AParametres leave once written over AStockes (the rules
  // above); raises on a text past the bound.
  static TypeParametresSmtp Fusionner(const TypeParametresSmtp& AStockes, const TParametresMessagerie& AParametres);
  // ATrace with the password's clear text and its base64 forms masked.
  static String MasquerSecrets(String ATrace, const TypeConfigSmtp& AConfig);

  // ISWParametresMessagerie
  void SetParametresMessagerie(TParametresMessagerie* AParametres) override;
  TParametresMessagerie* GetParametresMessagerie() override;
  void SetEnvoiServeurPossible(bool APossible) override;
  bool GetEnvoiServeurPossible() override;
  TResultatTestMessagerie* Tester() override;
  TResultatEnvoiEmails* RecupererResultatEnvoiEmail(const String& AIdentifiantEnvoiMail) override;
  void SetStockageDedieApplicatif(bool AStockageDedieApplicatif) override;
  void SetEnvoiParApi(bool) override {}
  bool GetEnvoiParApi() override { return false; }
  void SetNomExpediteur(const String&) override {}
  String GetNomExpediteur() override { return {}; }
  void SetAdresseExpediteurParApi(const String&) override {}
  String GetAdresseExpediteurParApi() override { return {}; }
  void SetActivationNotificationsMail(bool) override {}
  bool GetActivationNotificationsMail() override { return false; }
  void ConfigurerRecuperationStatutEnvoiEmails(int32_t, int32_t) override {}
  void RecupererStatutEnvoiEmails() override {}
};

}  // namespace ql
