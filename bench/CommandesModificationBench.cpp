// Playing a block of 10,000 change commands ("MA", one per article) on a
// copy of a table, against making the same changes directly with
// ModifierArticle on the same copy, in the same run:
// - the commands were journalled once by the original table's body and
//   serialized by its command writer; the copy's command reader plays the
//   block: each command read, its article found by Ident, its net record
//   converted and the change made through the table;
// - the peer calls ModifierArticle with the same contents, prepared before.
// Both alternate between two sets of names, so that every change changes
// the article.
// Run pinned: taskset -c 7 CommandesModificationBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/netbase/ControleBase.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netbase/NetXiTrans.h"
#include "data/tables/XiCS.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql {
namespace {

struct TCompteBench {
  uint32_t Ident = 0;
  String Nom;
  String Login;
  String Email;
  int32_t Profil = 0;
  int32_t Groupe = 0;
  double DerniereConnexion = 0;
  bool Actif = false;
};
QL_ARTICLE(TCompteBench, Ident, Nom, Login, Email, Profil, Groupe, DerniereConnexion, Actif)

class TXiCompteBench : public TXiClientServeur<TCompteBench> {
  QL_CLASSE(TXiCompteBench, TXiClientServeur_)
};

class TNetXiCompteBench : public TNetXiType<TNetXiTrans, TCompteBench, TCompteBench> {
  QL_CLASSE(TNetXiCompteBench, TNetXiTrans)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TCompteBench& ANet, TCompteBench& AArticle) override {
    AArticle = ANet;
    return nullptr;
  }
  IPtr<IResultat> ArticleEnNet(const TCompteBench& AArticle, TCompteBench& ANet, uint32_t) override {
    ANet = AArticle;
    return nullptr;
  }
};

constexpr int32_t kNbCommandes = 10000;

// Gathers the bytes of the commands journalled into one block.
class TEcrivainBlocBench : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
  QL_CLASSE(TEcrivainBlocBench, TObjetInterfacable)

 public:
  TEcrivainBlocBench() : TImplemente(true) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override {
    for (const TypeCommandeSerialisee& commande : ACommandes)
      Bloc.insert(Bloc.end(), commande.Flux.begin(), commande.Flux.end());
  }
  std::vector<uint8_t> Bloc;
};

// The items of a database by name: its one table body.
class TListeCorpsBench : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TListeCorpsBench, TObjetInterfacable)

 public:
  TListeCorpsBench() : TImplemente(true) {}
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    return Corps != nullptr && Corps->GetNom() == ANom ? Corps : nullptr;
  }
  TCustomNetDonnee* Corps = nullptr;
};

// A database as its body sees it: the journalling rule (active once a
// writer is installed) over its command reader and writer.
class TNetBaseBench : public TImplemente<TObjetInterfacable, INetBaseJournalisation> {
  QL_CLASSE(TNetBaseBench, TObjetInterfacable)

 public:
  explicit TNetBaseBench(const IPtr<IContexteSerialisation>& AContexte) : TImplemente(true), Lecteur(AContexte) {}

  bool JournalisationActive() override { return Journal.JournalisationActive(); }
  void JournaliserCommande(TCommandeModification& ACommande) override { Journal.Journaliser(ACommande); }
  bool TransactionOuverte() override { return false; }
  void MarquerExecutionDifferee() override {}

  TControleBase Controle;
  TLectureEcritureCommandesModifications Lecteur;
  TJournalisationCommandes Journal{Controle, &Lecteur};
};

// A table, its database and its body.
struct TTableBench {
  TTableBench() {
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    contexte->SetInterface(kNomContexteNetBase, Liste);
    NetBase = Creer<TNetBaseBench>(contexte);
    Corps = CreerPossede<TNetXiCompteBench>(NetBase.Get(), nullptr, Table.Get(), String(u"Comptes"), nullptr,
                                            std::vector<uint32_t>{1}, 80, false, TypeInfosArticle{});
    Liste->Corps = Corps.get();
  }
  void Journaliser(IPtr<IEcrivainDirectCommandesModifications> AEcrivain) {
    NetBase->Controle.SetEcrivainDirect(std::move(AEcrivain), nullptr);
    NetBase->Controle.SetEcritureCommandesActive(true);
  }

  IPtr<TListeCorpsBench> Liste = Creer<TListeCorpsBench>();
  IPtr<TNetBaseBench> NetBase;
  IPtr<TXiCompteBench> Table = Creer<TXiCompteBench>();
  // Goes before the table it is the delegate of.
  TObjetPossede<TNetXiCompteBench> Corps;
};

TCompteBench CompteBench(int32_t AIndice, const String& ASuffixe) {
  TCompteBench compte;
  compte.Nom = Format(u"Nom%d", AIndice) + ASuffixe;
  compte.Login = Format(u"login.%d", AIndice);
  compte.Email = Format(u"compte%d@exemple.fr", AIndice);
  compte.Profil = AIndice % 7;
  compte.Groupe = AIndice % 100;
  compte.DerniereConnexion = 45100.25 + AIndice;
  compte.Actif = AIndice % 2 == 0;
  return compte;
}

// The copy of the table, and for each of the two sets of names the block of
// change commands and the contents the peer writes.
struct TJeuBench {
  TJeuBench() {
    TTableBench original;
    for (int32_t i = 0; i < kNbCommandes; ++i) {
      original.Table->CreerArticle(CompteBench(i, u""));
      Numeros.push_back(Copie.Table->CreerArticle(CompteBench(i, u"")));
    }
    const IPtr<TEcrivainBlocBench> ecrivain = Creer<TEcrivainBlocBench>();
    original.Journaliser(ecrivain);
    for (int32_t jeu = 0; jeu < 2; ++jeu) {
      const String suffixe = jeu == 0 ? u" (a)" : u" (b)";
      for (int32_t i = 0; i < kNbCommandes; ++i) {
        TCompteBench compte = CompteBench(i, suffixe);
        const uint32_t numero = original.Table->ChercherNumeroParIdent(static_cast<uint32_t>(i + 1));
        compte.Ident = original.Table->GetIdent(numero);
        original.Table->ModifierArticle(numero, compte);
        compte.Ident = Copie.Table->GetIdent(Numeros[static_cast<size_t>(i)]);
        Contenus[jeu].push_back(compte);
      }
      Blocs[jeu] = std::move(ecrivain->Bloc);
      ecrivain->Bloc.clear();
    }
    // The block does make the changes on the copy.
    Copie.NetBase->Lecteur.LireCommandes(Blocs[1], nullptr, false);
    for (size_t i = 0; i < Numeros.size(); ++i)
      if (Copie.Table->GetArticle(Numeros[i]).Nom != Contenus[1][i].Nom) std::abort();
  }

  TTableBench Copie;
  std::vector<uint32_t> Numeros;
  std::vector<uint8_t> Blocs[2];
  std::vector<TCompteBench> Contenus[2];
};

// Made once and kept to the end of the process: nothing of it runs among
// the libraries' static destructors.
TJeuBench& JeuBench() {
  static TJeuBench& jeu = *new TJeuBench;
  return jeu;
}

void BM_Commandes_JouerBloc(benchmark::State& AEtat) {
  TJeuBench& jeu = JeuBench();
  int32_t tour = 0;
  for (auto _ : AEtat) {
    jeu.Copie.NetBase->Lecteur.LireCommandes(jeu.Blocs[tour++ % 2], nullptr, false);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNbCommandes);
}
BENCHMARK(BM_Commandes_JouerBloc)->Unit(benchmark::kMillisecond);

void BM_ModifierArticle_Direct(benchmark::State& AEtat) {
  TJeuBench& jeu = JeuBench();
  int32_t tour = 0;
  for (auto _ : AEtat) {
    const std::vector<TCompteBench>& contenus = jeu.Contenus[tour++ % 2];
    for (size_t i = 0; i < contenus.size(); ++i) jeu.Copie.Table->ModifierArticle(jeu.Numeros[i], contenus[i]);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNbCommandes);
}
BENCHMARK(BM_ModifierArticle_Direct)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
