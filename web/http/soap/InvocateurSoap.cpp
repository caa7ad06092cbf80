/*
 * Answers a SOAP 1.2 request held in a stream. Both dispatch methods go through RepondreOctets,
 * which calls Invoquer and turns an Exception into a fault envelope unless part of the answer has
 * already left; Repondre answers into a string. Invoquer finds the operation by its action and
 * reads the body with the simple parser or else with the DOM. Executer then writes the envelope
 * around the operation's call, for which TAppelInvocateurSoap decodes parameters and encodes
 * results. The options must name SOAP 1.2 before the first request, or each one gets a fault.
 */
#include "web/http/soap/InvocateurSoap.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "platform/xml/XmlDocumentSimple.h"
#include "web/http/soap/CodecSoap.h"
#include "web/http/soap/EnveloppeSoap.h"
#include "web/http/soap/FauteSoap.h"
#include "web/http/soap/InvocateurSoapSimple.h"

namespace ql {

namespace {

// The request's wrapper decoded, the answer's wrapper written.
template <class TSortie, class TNoeud>
class TAppelInvocateurSoap final : public TAppelOperationSoap {
 public:
  // AParametres is kept by reference, so the node and its document must last until the operation
  // has returned.
  TAppelInvocateurSoap(const TNoeud& AParametres, size_t ATailleRequete, TSortie& AReponse, TSortieBlocsSoap* ABlocs)
      : FParametres(AParametres), FDecodeur(ATailleRequete), FEncodeur(MakeEncodeur(AReponse, ABlocs)) {}

  void LireParametre(const TParametreSoap& AParametre, void* AValeur) override {
    FDecodeur.LireEnfant(FParametres, AParametre.Nom, AParametre.Type, AValeur);
  }
  void EcrireValeur(std::string_view ANom, const TTypeSoap* AType, const void* AValeur) override {
    FEncodeur.Ecrire(ANom, AType, AValeur);
  }
  TEncodeurSoap* EncodeurReponse() override { return &FEncodeur; }
  // The envelope written whole, as Invoquer writes it around the result.
  TEcritureReponseDifferee EcritureReponseDifferee(const TTypeSoap* AResultat) const override {
    // The opening and the closing are captured by copy, as the function may run after this object
    // is gone; AResultat is captured as a pointer and must still be valid then. A null AValeur
    // gives an envelope without a return element.
    return [debut = FDebutReponse, fin = FFinReponse, AResultat](const void* AValeur, size_t) {
      std::vector<uint8_t> reponse(debut.begin(), debut.end());
      if (AValeur != nullptr) TEncodeurSoap(reponse).Ecrire("return", AResultat, AValeur);
      reponse.insert(reponse.end(), fin.begin(), fin.end());
      return reponse;
    };
  }

  // Both texts are set by Executer before the operation is called, since EcritureReponseDifferee
  // copies them at the moment it is asked.
  std::string FDebutReponse;
  std::string FFinReponse;

 private:
  static TEncodeurSoap MakeEncodeur(std::string& AReponse, TSortieBlocsSoap*) { return TEncodeurSoap(AReponse); }
  static TEncodeurSoap MakeEncodeur(std::vector<uint8_t>& AReponse, TSortieBlocsSoap* ABlocs) {
    return TEncodeurSoap(AReponse, ABlocs);
  }

  const TNoeud& FParametres;
  TDecodeurSoap FDecodeur;
  TEncodeurSoap FEncodeur;
};

// The opening of an element declaring the service namespace as "tns" and
// the instance namespace as "xsi".
void OuvrirElementSoap(std::string& ASortie, std::string_view ANom, const std::string& AEspaceNoms) {
  ASortie += "<tns:";
  ASortie += ANom;
  ASortie += " xmlns:tns=\"";
  TEncodeurSoap::AjouterTexteEchappe(ASortie, AEspaceNoms);
  ASortie += "\" xmlns:xsi=\"";
  ASortie += kEspaceNomsXsi;
  ASortie += "\">";
}

}  // namespace

TInvocateurSoap::TInvocateurSoap(const TRegistreInvocationSoap& AInvocations, const TRegistreTypesSoap& ATypes)
    : TImplemente(true), FInvocations(AInvocations), FTypes(ATypes) {}

void TInvocateurSoap::SetEncodage(StringView AEncodage) {
  // Nothing is stored: the opening that Executer writes declares UTF-8 as a fixed text.
  if (!MemeTexte(AEncodage, u"UTF-8")) throw EArgumentException(ChargerChaineRessource(InvocateurSoap_RS_Soap12Seulement));
}

template <class TSortie>
void TInvocateurSoap::Invoquer(const String& AAction, TStream& ARequete, TSortie& AReponse) const {
  if (!FOptions.Contient(ocsEnveloppeSoap12)) throw EDecodageSoap(ChargerChaineRessource(InvocateurSoap_RS_Soap12Seulement));
  const TInterfaceSoap* interface = nullptr;
  const TOperationSoap* operation = nullptr;
  if (!FInvocations.TrouverAction(AAction, interface, operation))
    throw EDecodageSoap(Format(InvocateurSoap_RS_ActionInconnue_S, AAction));
  // An unknown action raises EDecodageSoap, which EnveloppeFaute blames on the sender; a
  // registered interface without a factory raises a plain Exception and is blamed on the receiver.
  if (!interface->Fabrique)
    throw Exception(Format(InvocateurSoap_RS_ClasseInvocableAbsente_S, Latin1VersString(interface->Nom)));

  const std::vector<uint8_t> octets = OctetsRestantsSoap(ARequete);
  // Checked on the raw bytes, before either parser builds a document from them.
  VerifierBudgetElementsSoap(octets);
  const std::string nom(operation->Nom);
  const std::string espaceNoms = StringVersUtf8(interface->EspaceNoms);
  // Generic, as it serves the elements of both parsers. The namespace counts only with
  // ioHasNamespace: without that option, a wrapper of the right local name is accepted in whatever
  // namespace it stands.
  const auto estWrapper = [&](const auto& AElement) {
    return AElement.NomLocal() == nom &&
           (!interface->Options.Contient(ioHasNamespace) || AElement.EspaceNoms() == espaceNoms);
  };
  // A request of elements and texts only (the usual one) is read without a
  // DOM; any other, or one whose envelope is not as expected, by the DOM,
  // which gives the errors.
  platform::TDocumentXmlSimple simple;
  if (simple.Charger(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()),
                     static_cast<size_t>(kNombreMaxElementsSoapLus))) {
    const platform::TElementXmlSimple parametres = ElementCorpsSoap12Simple(simple);
    if (parametres && estWrapper(parametres)) {
      // What the operation raises leaves Invoquer from here: control does not go on to the DOM,
      // which would run the operation a second time.
      Executer(*interface, *operation, parametres, octets.size(), espaceNoms, AReponse);
      return;
    }
  }
  simple.Vider();

  platform::TDocumentXml requete;
  if (!requete.ChargerOctets(octets.data(), octets.size()))
    throw EDecodageSoap(Format(InvocateurSoap_RS_EnveloppeIllisible_S, Utf8VersString(requete.ErreurAnalyse().Message)));
  platform::TNoeudXml parametres;
  // ElementCorpsSoap12 reports a bad envelope with a plain Exception; raised again as
  // EDecodageSoap, it becomes a fault of the sender instead of the receiver.
  try {
    parametres = ElementCorpsSoap12(requete, nom);
  } catch (const EDecodageSoap&) {
    throw;
  } catch (const Exception& e) {
    throw EDecodageSoap(e.Message());
  }
  if (!estWrapper(parametres)) throw EDecodageSoap(Format(InvocateurSoap_RS_ElementOperationAbsent_S, Utf8VersString(nom)));
  Executer(*interface, *operation, parametres, octets.size(), espaceNoms, AReponse);
}

template <class TSortie, class TNoeud>
void TInvocateurSoap::Executer(const TInterfaceSoap& AInterface, const TOperationSoap& AOperation,
                               const TNoeud& AParametres, size_t ATailleRequete, const std::string& AEspaceNoms,
                               TSortie& AReponse) const {
  const std::string nom(AOperation.Nom);
  std::string debut =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>";
  OuvrirElementSoap(debut, nom + "Response", AEspaceNoms);
  // Room for an answer as large as the last one: a port's answers are of
  // similar sizes from one call to the next; one sent by blocks takes a
  // block's.
  TSortieBlocsSoap* const blocs =
      std::is_same_v<TSortie, std::vector<uint8_t>> ? TPorteeSortieBlocsSoap::Active() : nullptr;
  // An estimate only: a last answer of 20,000 bytes reserves that much, or kReserveMaxReponseSoap
  // if that is lower. The size of the opening is the floor.
  const size_t reserve = blocs != nullptr ? kTailleBlocSoap : std::min(FTailleDerniereReponse, kReserveMaxReponseSoap);
  AReponse.clear();
  AReponse.reserve(std::max(debut.size(), reserve));
  AReponse.insert(AReponse.end(), debut.begin(), debut.end());
  TAppelInvocateurSoap<TSortie, TNoeud> appel(AParametres, ATailleRequete, AReponse, blocs);
  // The opening was copied into the answer above, before the encoder could append to it, so its
  // text can now be moved away.
  appel.FDebutReponse = std::move(debut);
  appel.FFinReponse = "</tns:" + nom + "Response></env:Body></env:Envelope>";
  const TFonctionAppelSoap appeler =
      AOperation.AppelerEcritureDirecte ? AOperation.AppelerEcritureDirecte : AOperation.Appeler;
  appeler(AInterface.Fabrique, AOperation, appel);
  // If the operation raises, this is not reached and AReponse stays half written; Repondre, and
  // RepondreOctets while no block has left, then replace its whole content with the fault.
  AReponse.insert(AReponse.end(), appel.FFinReponse.begin(), appel.FFinReponse.end());
  // With blocks the vector may not hold the whole answer at the end, so its size would mislead the
  // reservation of the next call.
  if (blocs == nullptr) FTailleDerniereReponse = AReponse.size();
}

// An empty text, for an unregistered exception or one whose description yields no object, makes
// the fault envelope leave out its detail element.
std::string TInvocateurSoap::DetailFaute(const ERemotableException& AException) const {
  const TTypeRemotableSoap* type = FTypes.ChercherFaute(AException);
  if (!type) return {};
  const void* objet = type->Type->DepuisException(AException);
  if (!objet) return {};
  std::string detail;
  const std::string nom = StringVersUtf8(type->NomXml);
  OuvrirElementSoap(detail, nom, StringVersUtf8(type->EspaceNoms));
  TEncodeurSoap encodeur(detail);
  for (const TChampSoap& champ : type->Type->Champs)
    encodeur.Ecrire(champ.Nom, champ.Type(), champ.Adresse(const_cast<void*>(objet)));
  detail += "</tns:" + nom + ">";
  return detail;
}

// Only Exception and what derives from it become faults; other C++ exceptions go on to the caller.
std::string TInvocateurSoap::Repondre(const String& AAction, TStream& ARequete) const {
  std::string reponse;
  try {
    Invoquer(AAction, ARequete, reponse);
  } catch (const Exception& e) {
    reponse = EnveloppeFaute(e);
  }
  return reponse;
}

std::vector<uint8_t> TInvocateurSoap::RepondreOctets(const String& AAction, TStream& ARequete) const {
  std::vector<uint8_t> reponse;
  try {
    Invoquer(AAction, ARequete, reponse);
  } catch (const Exception& e) {
    // Once a block left, the answer cannot turn into a fault: the caller
    // breaks it off.
    const TSortieBlocsSoap* blocs = TPorteeSortieBlocsSoap::Active();
    if (blocs != nullptr && blocs->BlocsRemis()) throw;
    const std::string faute = EnveloppeFaute(e);
    reponse.assign(faute.begin(), faute.end());
  }
  return reponse;
}

std::string TInvocateurSoap::EnveloppeFaute(const std::exception& AException) const {
  String faute;
  if (const auto* decodage = dynamic_cast<const EDecodageSoap*>(&AException)) {
    faute = EnveloppeFauteSoap12(decodage->Message(), TypeCodeFauteSoap::cfEmetteur);
  } else if (const auto* remotable = dynamic_cast<const ERemotableException*>(&AException)) {
    std::string detail;
    try {
      detail = DetailFaute(*remotable);
    } catch (const Exception&) {
      detail.clear();  // a detail that cannot be written: the message alone
    }
    faute = EnveloppeFauteSoap12(remotable->Message(), TypeCodeFauteSoap::cfRecepteur, detail);
  } else {
    faute = EnveloppeFauteSoap12(MessageException(AException), TypeCodeFauteSoap::cfRecepteur);
  }
  return StringVersUtf8(faute);
}

void TInvocateurSoap::Dispatcher(const String&, const String& AAction, TStream& ARequete, TStream& AReponse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The answer is complete before the stream is touched, so an exception that leaves
  // RepondreOctets has written nothing to AReponse. The path is not used: the action alone selects
  // the operation.
  const std::vector<uint8_t> octets = RepondreOctets(AAction, ARequete);
  AReponse.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
}

std::vector<uint8_t> TInvocateurSoap::DispatcherOctets(const String&, const String& AAction, TStream& ARequete) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return RepondreOctets(AAction, ARequete);
}

}  // namespace ql
