/*
 * Declares the notification proxies of the user base. Each DefinirProxies here builds a
 * description of one notification interface, rebinds the parameters that carry record numbers to
 * the tables they refer to where there are such parameters, and then turns the description into a
 * generic proxy. The function at the end registers these declarers, and one for modification
 * commands, on two different invokers, one built on the base and one on its interlocutor.
 */
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "data/netbase/ImplNotifieurCSCommandesModification.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "data/transactions/InvocateursCommandesNotifications.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

// Every description built in this file comes through here, so they all carry the same special
// authorisations.
template <class I>
IPtr<TInfoServiceInvocable> TDeclProxyNotifBaseXiUTI::Description() {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<I>();
  description->SetAutorisationsSpeciales(kAutorisationsNotificationsBaseUTI);
  return description;
}

// Finds the table by its type in FBaseXiUTI, so a caller names only the record type whose numbers
// the parameter carries.
template <class TTable>
void TDeclProxyNotifBaseXiUTI::DeclarerNumeros(TInfoServiceInvocable& ADescription, StringView AMethode,
                                               StringView AParametre, bool ATableau) {
  DeclarerNumeros(ADescription, AMethode, AParametre, ATableau, FBaseXiUTI.template GetTable<TTable>());
}

void TDeclProxyNotifBaseXiUTI::DeclarerNumeros(TInfoServiceInvocable& ADescription, StringView AMethode,
                                               StringView AParametre, bool ATableau, TXiClientServeur_* ATable) {
  TInfoMethodeServiceInvocable* const methode = ADescription.MethodeParNom(AMethode);
  // The serializer is tied to ATable, so a number is handled as one of that table's articles;
  // passing another table would compile just as well.
  const IPtr<ISerialisateurParametre> numeros = Creer<TSerialisateurNumeroArticle>(ATable);
  if (!ATableau) {
    // A single number has its whole parameter serializer replaced.
    methode->DeclarerSerialisateurParametre(AParametre, numeros);
    return;
  }
  // An array's elements: its element serializer.
  TInfoParametreServiceInvocable* const parametre = methode->ParametreDeChemin(AParametre);
  // Three cases end in null here: no parameter at that path, a parameter without a serializer
  // (dynamic_cast of null gives null), and a serializer that is not an array's.
  auto* const tableau =
      parametre != nullptr ? dynamic_cast<TSerialisateurParametreTableau*>(parametre->Serialisateur.Get()) : nullptr;
  // All three cases raise the same "not an array" error, so a misspelt parameter name also shows
  // up under this message.
  if (tableau == nullptr) throw EArgumentException(Format(DeclarationNotificationsBaseUTI_RS_PasUnTableau, String(AParametre)));
  // The array serializer stays in place and only the one for its elements changes. ANumerosCible,
  // for example, is still sent as an array, with each element treated as a number of the target
  // table.
  tableau->DefinirSerialisateurElements(numeros);
}

// Last step of each DefinirProxies: the proxy is created from the description, so the number
// serializers are declared before this call.
void TDeclProxyNotifBaseXiUTI::DeclarerDescription(const IPtr<TInfoServiceInvocable>& ADescription) {
  DeclarerProxyNotification(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(ADescription, kTousTypesClients, true));
}

// Methods and parameters are found by their text names, so renaming one in
// INotifNotificationApplicative means changing the string here too; the compiler will not notice a
// mismatch.
void TImplNotifieurNotificationApplicative::DefinirProxies() {
  const IPtr<TInfoServiceInvocable> description = Description<INotifNotificationApplicative>();
  DeclarerNumeros<TXiNotificationApplicative>(*description, u"SurCreationNotificationApplicativeEnBase",
                                              u"ANumeroNotificationApplicative");
  // Targets have their own table, so their numbers are bound to TXiCibleNotificationApplicative
  // and not to the notification table used just above.
  DeclarerNumeros<TXiCibleNotificationApplicative>(*description, u"SurMarquageLuPourCible", u"ANumeroCible");
  DeclarerNumeros<TXiNotificationApplicative>(*description, u"SurSuppressionNotification",
                                              u"ANumeroNotificationApplicative");
  DeclarerNumeros<TXiCibleNotificationApplicative>(*description, u"SurSuppressionTableauCibles", u"ANumerosCible",
                                                   true);
  // SurModificationTableauCibles carries the sender's own numbers.
  DeclarerDescription(description);
}

// Data servers and secondary servers are separate tables, so each state change binds its number to
// its own one.
void TImplNotifieurCSModificationDonneesRAMUTI::DefinirProxies() {
  const IPtr<TInfoServiceInvocable> description = Description<INotifieurCSModificationDonneesRAMUTI>();
  DeclarerNumeros<TXiServeurDonnees>(*description, u"SurModificationEtatServeurDonnees", u"ANumeroServeurDonnees");
  DeclarerNumeros<TXiServeurSecondaire>(*description, u"SurModificationEtatServeurSecondaire",
                                        u"ANumeroServeurSecondaire");
  DeclarerDescription(description);
}

// No parameter is rebound here, so the description keeps the serializers it was created with.
void TImplNotifieurCSChangementEtatServeursUTI::DefinirProxies() {
  DeclarerDescription(Description<INotifieurCSChangementEtatServeursUTI>());
}

void TImplNotifieurCSBesoinSynchroUTIBaseProduit::DefinirProxies() {
  DeclarerDescription(Description<INotifieurCSBesoinSynchroUTIBaseProduit>());
}

void DeclarerProxiesNotificationsBaseUTI(TBaseXiUTI& ABase, TNetBaseTrans& ANetBase) {
  // This invoker is shared by the three declarers that follow.
  const IPtr<IInvocateurService> base = Creer<TNetInvocateurNotifications>(ANetBase, -1);
  DeclarerProxiesNotificationBaseXi<TImplNotifieurNotificationApplicative>(ABase, base);
  DeclarerProxiesNotificationBaseXi<TImplNotifieurCSModificationDonneesRAMUTI>(ABase, base);
  DeclarerProxiesNotificationBaseXi<TImplNotifieurCSChangementEtatServeursUTI>(ABase, base);
  // The last two declarers use this second invoker, built on the interlocutor of ANetBase instead
  // of on the base itself.
  const IPtr<IInvocateurService> interlocuteur =
      CreerInvocateurNotificationInterlocuteur(ANetBase.GetInterlocuteur(), kTousTypesClients);
  // This declarer is registered with the invoker manager taken from ABase, whereas the BaseXi
  // variant is handed ABase itself.
  DeclarerProxiesNotification<TImplNotifieurCSCommandesModification>(GestionnaireInvocateursDeBaseXi(ABase),
                                                                      interlocuteur);
  DeclarerProxiesNotificationBaseXi<TImplNotifieurCSBesoinSynchroUTIBaseProduit>(ABase, interlocuteur);
}

}  // namespace ql
