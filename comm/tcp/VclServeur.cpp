/*
 * Ties a TCP endpoint to the application: the endpoint reports events through callbacks, and the
 * server answers an order itself or passes it upstream. An incoming order goes to GererOrdreReseau
 * first; only when that returns false, and an active relay partner exists, does the partner's
 * client send it on. The endpoint's connection records are the shared state, since each holds the
 * upstream identifier that links a local connection to the relay. The callbacks capture the
 * server's address, so they are set in construction and cleared in destruction. The XML
 * announcement is built separately, from application data and the port.
 */
#include "comm/tcp/VclServeur.h"

#include "comm/tcp/Type_GenreProcess.h"
#include "comm/tcp/VclClient.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

namespace {

template <class E>
String NomValeurEnumerationSignalement(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<int64_t>(AValeur));
}

// One child of "Root": four blanks, the element with its text (escaped),
// CR LF.
void AjouterElementMessageSignalement(String& AXml, StringView ANom, const String& ATexte) {
  // ANom is written as it stands, in both tags; only the text is escaped, so callers must pass a
  // valid XML element name.
  AXml += u"    <";
  AXml += ANom;
  AXml += u'>';
  AXml += EncoderEntitesHtml(ATexte, false);
  AXml += u"</";
  AXml += ANom;
  AXml += u">\r\n";
}

}  // namespace

std::vector<uint8_t> GetMessageSignalement(IInformationApplication& AInformation, uint16_t APortTcp) {
  const TypeGenreApplicationQuorlane genre = AInformation.GenreApplication();
  const TypeVersion version = AInformation.GetVersion();
  String xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <Root>\r\n";
  AjouterElementMessageSignalement(xml, u"GenreProduit", NomValeurEnumerationSignalement(AInformation.Produit()));
  AjouterElementMessageSignalement(xml, u"GenreApplication", NomValeurEnumerationSignalement(genre));
  AjouterElementMessageSignalement(xml, u"GenreProcess",
                                   NomValeurEnumerationSignalement(GenreProcessDeGenreApplication(genre)));
  // A version of three numbers: the first three, missing ones as 0.
  for (size_t i = 0; i < 3; ++i) {
    // Numbers {5, 2} give three NumeroVersion elements holding 5, 2 and 0. They share one name, so
    // their order alone tells them apart.
    const uint32_t numero = i < version.Numeros.size() ? version.Numeros[i] : 0;
    AjouterElementMessageSignalement(xml, u"NumeroVersion", Format(u"%u", numero));
  }
  AjouterElementMessageSignalement(xml, u"StrVersion", version.EnChaine());
  AjouterElementMessageSignalement(xml, u"PaysDistribution", NomValeurEnumerationSignalement(AInformation.Pays()));
  AjouterElementMessageSignalement(xml, u"VersionWindows", String());
  AjouterElementMessageSignalement(xml, u"NomFichier", u"inconnu ici");
  AjouterElementMessageSignalement(xml, u"Host", GetNomDNSPoste());
  AjouterElementMessageSignalement(xml, u"PortTcp", Format(u"%d", APortTcp));
  AjouterElementMessageSignalement(xml, u"IdentServeurDonnees", u"0");
  // Written by hand because the helper always emits an opening and a closing tag, even for empty
  // text.
  xml += u"    <NomPlanning/>\r\n    <IdentifiantBase/>\r\n";
  AjouterElementMessageSignalement(xml, u"EstUneBaseClient", u"false");
  xml += u"  </Root>";
  // The text is converted once, at the end, so that the bytes match the encoding declared in the
  // XML prologue.
  const std::string utf8 = StringVersUtf8(xml);
  return {utf8.begin(), utf8.end()};
}

// ---------------------------------------------------------------------------
// TQLServeur

TQLServeur::TQLServeur(IPtr<IInformationApplication> AInformation, uint16_t APort,
                       IPtr<ICustomJournal> AJournalDeconnexionClientsMorts,
                       IPtr<IAdminJournalEvenement> AJournalEvenements,
                       std::shared_ptr<const TRefFiltreSocketsTcp> ARefFiltreSockets)
    : TImplemente(std::move(AInformation),
                  std::make_unique<TCommunicationTcpServeur>(std::move(AJournalDeconnexionClientsMorts),
                                                             std::move(ARefFiltreSockets))),
      FJournalEvenements(std::move(AJournalEvenements)) {
  // Virtual calls made in a constructor stop at this class, so an override of LierEvenements in a
  // derived class would not run here.
  TQLServeur::LierEvenements();
  RemettreAZeroPorts();
  // Comes after the reset because both write the same local port; the other way round, APort would
  // be lost.
  SetPort(APort);
}

TQLServeur::~TQLServeur() {
  RompreRelais(*this);
  // The endpoint belongs to the base part and outlives this body, so a callback left in place
  // could call into a server already partly destroyed.
  Serveur().FExecuterOrdreReseau = nullptr;
  Serveur().FSurSuppressionInfosDistant = nullptr;
  Serveur().FOnRemplirInfosHostServeur = nullptr;
}

// A server configured with port 0 reports the real port while it listens, say 50123, and 0 when it
// does not.
uint16_t TQLServeur::GetPort() {
  const uint16_t ecoute = Serveur().PortEcoute();
  return ecoute != 0 ? ecoute : Serveur().PortLocal();
}

// The ql:: prefix is needed: the member of the same name hides the free function. FInformation
// must be set here.
std::vector<uint8_t> TQLServeur::GetMessageSignalement() { return ql::GetMessageSignalement(*FInformation, GetPort()); }

void TQLServeur::LierEvenements() {
  // The base wiring runs first, so the assignments below win for an event that both set.
  TQLClientServeur::LierEvenements();
  Serveur().FExecuterOrdreReseau = [this](TCommunicationTcp& AEmetteur, const platform::TAdresseSocket&,
                                          TypeIdentConnexion AIdent, std::vector<uint8_t>& ADonnees) {
    ExecuterOrdreReseau(AEmetteur, AIdent, ADonnees);
  };
  Serveur().FSurSuppressionInfosDistant = [this](TypeIdentConnexion AIdent, TypeIdentConnexion AIdentServeur) {
    SurSuppressionInfosDistant(AIdent, AIdentServeur);
  };
  Serveur().FOnRemplirInfosHostServeur = [this](TCommunicationTcp&, TypeIdentConnexion,
                                                TEnvoiHostServeurMinimal& AHost) {
    // Without application information the host message keeps the values it arrived with.
    if (!FInformation) return;
    AHost.FVersion = FInformation->GetVersion();
    AHost.FPaysDeDistribution = FInformation->Pays();
  };
}

// The reason and the severity are ignored, and an unknown identifier does nothing.
void TQLServeur::FermerCanal(int32_t AIdent, const String&, int32_t) {
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  if (Serveur().TrouverClientConnecteDIdent(AIdent, numero, client)) Serveur().FermerConnexionClient(*client);
}

// True means the order is finished with, false that the caller may relay it. Dropped orders and
// orders that raised therefore return true, which keeps them from going upstream.
bool TQLServeur::GererOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                  std::vector<uint8_t>& ADonnees) {
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  // A message for a connection the server does not know is dropped.
  if (!Serveur().TrouverClientConnecteDIdent(AIdent, numero, client)) return true;
  try {
    return TQLClientServeur::GererOrdreReseau(AEmetteur, AIdent, ADonnees);
  } catch (const std::bad_alloc&) {
    // This handler must stay ahead of the next one: bad_alloc derives from std::exception and
    // would otherwise be treated as a subscriber's failure.
    throw;
  } catch (const std::exception& e) {
    GestionExceptionArretServeur(e, u"GererOrdreReseau");
    return true;
  }
}

// Gives 0 both for an unknown connection and for one whose record holds no upstream identifier.
TypeIdentConnexion TQLServeur::IdentRelais(TypeIdentConnexion AIdent) {
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  return Serveur().TrouverClientConnecteDIdent(AIdent, numero, client) ? client->IdentConnexionServeur : 0;
}

void TQLServeur::ExecuterOrdreReseau(TCommunicationTcp& AEmetteur, TypeIdentConnexion AIdent,
                                     std::vector<uint8_t>& ADonnees) {
  if (GererOrdreReseau(AEmetteur, AIdent, ADonnees)) return;
  // With no active partner the unhandled order ends here, and the sender is told nothing.
  if (FPartenaireRelais == nullptr || !FPartenaireRelais->EstActif()) return;
  TCommunicationTcpClient& amont = FPartenaireRelais->Client();
  // If connection 7 has upstream identifier 42 in its record, the order leaves under DuClient(42);
  // with none, under DuClient(0).
  amont.EnvoyerOrdreReseau(amont.DuClient(IdentRelais(AIdent)), ADonnees);
}

void TQLServeur::SurSuppressionInfosDistant(TypeIdentConnexion, TypeIdentConnexion AIdentServeur) {
  // The controller's server is nobody's gateway.
  if (FRole == 1 || AIdentServeur == 0) return;
  // The upstream identifier arrives as an argument, so the notice does not depend on the
  // connection's record still being found.
  if (FPartenaireRelais == nullptr || !FPartenaireRelais->EstActif()) return;
  FPartenaireRelais->Client().NotifierDeconnexionClientPasserelle(AIdentServeur);
}

void TQLServeur::GestionExceptionArretServeur(const std::exception& AException, StringView AContexte) {
  try {
    // An exception that does not ask for a stop ends here, and the server keeps running.
    if (!ExigeArretCommunication(AException)) return;
    // Switching off comes before the journal line, so a journal that fails cannot keep the server
    // active.
    SetActif(false);
    if (FJournalEvenements)
      FJournalEvenements->AjouterEvenement(
          {u"BASE"}, 2, Format(VclServeur_RS_GestionExceptionArretServeur, AContexte));
  } catch (...) {
    // The stop itself raises nothing further.
  }
}

// ---------------------------------------------------------------------------
// TQLServeurLicences

TQLServeurLicences::TQLServeurLicences(IPtr<IInformationApplication> AInformation, uint16_t APort,
                                       IPtr<ICustomJournal> AJournalDeconnexionClientsMorts,
                                       IPtr<IAdminJournalEvenement> AJournalEvenements,
                                       std::shared_ptr<const TRefFiltreSocketsTcp> ARefFiltreSockets)
    : TQLServeur(std::move(AInformation), APort, std::move(AJournalDeconnexionClientsMorts),
                 std::move(AJournalEvenements), std::move(ARefFiltreSockets)) {
  // Role 1 makes SurSuppressionInfosDistant return at once. It is set only after the base
  // constructor has run, so code there cannot rely on it.
  FRole = 1;
}

void TQLServeurLicences::SurCommunicationPrete(TypeIdentConnexion ALocal, TypeIdentConnexion ADirect, int32_t,
                                               int32_t) {
  // Only the two identifiers are used: with ALocal 1 and ADirect 7 the arguments are 7, 1, 7, 1,
  // 7.
  Serveur().EnvoyerIdentConnexion(ADirect, ALocal, ADirect, ALocal, ADirect);
}

}  // namespace ql
