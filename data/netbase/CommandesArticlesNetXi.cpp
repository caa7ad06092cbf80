#include "data/netbase/CommandesArticlesNetXi.h"

#include <memory>
#include <utility>

#include "data/netbase/NetXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/services/TamponsMessage.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {

TArticleNetXiSerialise::TArticleNetXiSerialise(TNetXi* ANetXi)
    : FNetXi(ANetXi), FEnregistrement(ANetXi->PrendreEnregistrementNetCommande()) {}

TArticleNetXiSerialise::TArticleNetXiSerialise(TNetXi* ANetXi, uint32_t ANumero) : TArticleNetXiSerialise(ANetXi) {
  try {
    FNetXi->EnregistrementNetArticle(ANumero, FIdent, FEnregistrement);
  } catch (...) {
    FNetXi->RendreEnregistrementNetCommande(FEnregistrement);
    throw;
  }
}

TArticleNetXiSerialise::~TArticleNetXiSerialise() { FNetXi->RendreEnregistrementNetCommande(FEnregistrement); }

void TArticleNetXiSerialise::Ecrire(IFormatter& AFormateur) {
  AFormateur.EcrireCardinal(FIdent);
  FNetXi->EcrireEnregistrementNet(AFormateur, FEnregistrement);
}

void TArticleNetXiSerialise::Lire(IFormatter& AFormateur) {
  FIdent = AFormateur.LireCardinal();
  FNetXi->EffacerEnregistrementNet(FEnregistrement);
  FNetXi->LireEnregistrementNet(AFormateur, FEnregistrement);
}

// ---- "MA" ----

TCommandeModificationArticleElementaire::TCommandeModificationArticleElementaire(TNetXi* ANetXi, uint32_t ANumero,
                                                                                 bool ACreation)
    : TCommandeModification(ANetXi, {ACS_EcritureDansFichier, ACS_DiffusionClient}),
      FGenre(ACreation ? gCreation : gModification),
      FArticle(std::in_place, ANetXi, ANumero) {}

TCommandeModificationArticleElementaire::~TCommandeModificationArticleElementaire() = default;

IPtr<IMetaInfo> TCommandeModificationArticleElementaire::GetMetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo(QL_GUID("{51FE3DCF-49BA-482C-843B-55AB0950D83A}"), u"MA");
}

namespace {

// The article's block is written on one of this thread's message levels
// (TTamponsMessage): its stream keeps its block and its writer is kept over
// it from one command to the next. The record is wiped from the stream
// (its bytes overwritten) however the write ends, before the level goes back.
class TBlocArticleCommande {
 public:
  TBlocArticleCommande() = default;
  ~TBlocArticleCommande() { EffacerFluxEnClair(FTampons.Flux()); }
  TBlocArticleCommande(const TBlocArticleCommande&) = delete;
  TBlocArticleCommande& operator=(const TBlocArticleCommande&) = delete;

  TMemoryStream& Flux() { return FTampons.Flux(); }
  // The level's writer with the text encoding and the context (borrowed:
  // it outlives the block) of the command's formatter.
  TFormateurBinaireLocal& Formateur(const TEncoding* AEncodage, const IPtr<IContexteSerialisation>& AContexte) {
    TFormateurBinaireLocal& formateur = FTampons.Ecrivain(AContexte);
    if (AEncodage != TEncoding::UTF8()) formateur.SetEncodage(AEncodage);
    return formateur;
  }

 private:
  TTamponsMessage FTampons;
};

}  // namespace

void TCommandeModificationArticleElementaire::EcrireCommande(IFormatter& AFormateur) {
  TArticleNetXiSerialise* article = GetArticle();
  // A command made to be read carries no article until it is read.
  if (article == nullptr) throw EArgumentException(ChargerChaineRessource(CommandesArticlesNetXi_RS_SansArticle));
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  TBlocArticleCommande blocArticle;
  TMemoryStream& bloc = blocArticle.Flux();
  article->Ecrire(blocArticle.Formateur(AFormateur.GetEncodage(), contexte));
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur.EcrireInteger(FGenre);
  // The block as the binary formatter embeds a stream: its length, then
  // its bytes.
  AFormateur.EcrireCardinal(static_cast<uint32_t>(bloc.GetSize()));
  AFormateur.EcrireBuffer(bloc.Memory(), bloc.GetSize());
}

namespace {

// The table body a command read back names; EReadError when the item is
// missing or is not a table body, whose record could not be read.
TNetXi* NetXiDeCommandeLue(TCommandeModification& ACommande) {
  auto* netXi = TranstyperMemorise<TNetXi>(ACommande.GetNetDonnee());
  if (netXi == nullptr) {
    throw EReadError(Format(CommandesArticlesNetXi_RS_PasUneTable,
                            ACommande.GetNetDonnee() != nullptr ? ACommande.GetNetDonnee()->GetNom() : String()));
  }
  return netXi;
}

}  // namespace

void TCommandeModificationArticleElementaire::LireCommande(IFormatter& AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  TNetXi* const netXi = NetXiDeCommandeLue(*this);
  const int32_t genre = AFormateur.LireInteger();
  if (genre != gCreation && genre != gModification)
    throw EReadError(Format(CommandesArticlesNetXi_RS_GenreInconnu, genre));
  FGenre = static_cast<TypeGenre>(genre);
  // The length is checked against what remains before anything is kept.
  const int32_t taille = AFormateur.LireNombreElements(1);
  std::vector<uint8_t> bloc(static_cast<size_t>(taille));
  AFormateur.LireBuffer(bloc.data(), taille);
  FArticle.reset();
  FArticleEnAttente = std::move(bloc);
  FNetXiLu = netXi;
  FEncodageLu = AFormateur.GetEncodage();
  FContexteLu = AFormateur.GetContexteSerialisation();
}

TArticleNetXiSerialise* TCommandeModificationArticleElementaire::GetArticle() {
  if (FArticle || !FArticleEnAttente) return FArticle ? &*FArticle : nullptr;
  const std::vector<uint8_t> octets = std::move(*FArticleEnAttente);
  FArticleEnAttente.reset();
  const IPtr<IContexteSerialisation> contexte = std::move(FContexteLu);
  // Made in place; left without article should the block not read whole.
  TArticleNetXiSerialise& article = FArticle.emplace(FNetXiLu);
  try {
    // Read in place with this thread's reader, kept from one command to
    // the next rather than made for each.
    TTamponsMessage tampons;
    TFormateurBinaireLocal& formateur = tampons.Lecteur(octets, contexte);
    if (FEncodageLu != TEncoding::UTF8()) formateur.SetEncodage(FEncodageLu);
    article.Lire(formateur);
    if (tampons.FluxLu().GetPosition() != tampons.FluxLu().GetSize())
      throw EReadError(ChargerChaineRessource(CommandesArticlesNetXi_RS_OctetsApresArticle));
  } catch (...) {
    FArticle.reset();
    throw;
  }
  return &article;
}

// ---- "SB" ----

TCommandeSuppressionArticles::TCommandeSuppressionArticles(TNetXi* ANetXi, std::span<const uint32_t> ANumeros)
    : TCommandeModification(ANetXi, {ACS_EcritureDansFichier, ACS_DiffusionClient}),
      FNumeros(ANumeros.begin(), ANumeros.end()) {}

IPtr<IMetaInfo> TCommandeSuppressionArticles::GetMetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo(QL_GUID("{69DECF60-36C0-41A3-B2EF-A677B394C15C}"), u"SB");
}

void TCommandeSuppressionArticles::EcrireCommande(IFormatter& AFormateur) {
  TXiClientServeur_* table = NetXiDeCommandeLue(*this)->GetTable();
  std::vector<uint32_t> idents;
  idents.reserve(FNumeros.size());
  for (const uint32_t numero : FNumeros) idents.push_back(table->GetIdentOuErreur(numero));
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur.EcrireInteger(static_cast<int32_t>(idents.size()));
  for (const uint32_t ident : idents) AFormateur.EcrireCardinal(ident);
}

void TCommandeSuppressionArticles::LireCommande(IFormatter& AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  TXiClientServeur_* table = NetXiDeCommandeLue(*this)->GetTable();
  const int32_t nombre = AFormateur.LireNombreElements(sizeof(uint32_t));
  FNumeros.clear();
  FNumeros.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) {
    const uint32_t numero = table->ChercherNumeroParIdent(AFormateur.LireCardinal());
    if (numero != 0) FNumeros.push_back(numero);
  }
  FNumeros.shrink_to_fit();
}

}  // namespace ql
