/*
 * Exercises the sections of a notification list without any user interface. A small list class
 * stands in for the real one and gives the sections what they ask of their owner: queues, timer,
 * observer and sorting. Tests add notifications to a section, fill the queues by hand, then
 * remove, extract or destroy, and read the effects in the queues and in the logs the list keeps.
 * Sections call back into their list even while being destroyed, so the list must outlive them.
 */
#include "controller/messagerie/notifications/Notification.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ql::test_Notification {
namespace {

using notifications::TListeNotificationsSections;
using notifications::TNotification;
using notifications::TSection;
using notifications::TypeChangementSection;

// The least notification list: two queues, a timer that runs or not, an
// observer writing down what it is told, sections sorted by their
// identifier, notifications by their number.
class TListeMinimale : public TListeNotificationsSections {
 public:
  // The sections go first, while the queues and logs still exist and the virtual functions still
  // reach this class, because a section being destroyed takes its notifications out through them.
  ~TListeMinimale() override { Sections.clear(); }

  bool EstActive() override { return Active; }
  bool EstEnFermeture() override { return EnFermeture; }
  std::deque<TNotification*>& FileModales() override { return Modales; }
  std::deque<TNotification*>& FilePopups() override { return Popups; }
  // Identifier 1 is the one timer this list knows; for another one the answer is that it does not
  // run.
  bool MinuterieEnCours(uint32_t AIdentifiant) override { return AIdentifiant == 1 && Minuterie; }
  // Keeps the identifier of each stop and clears the flag, so a second stop would show as a second
  // entry.
  void ArreterMinuterie(uint32_t AIdentifiant) override {
    ArretsMinuterie.push_back(AIdentifiant);
    Minuterie = false;
  }
  // The function returned holds a plain pointer to this list and must not be called after it. A
  // null function stands for a list without observer.
  TObservateur GetObservateur() override {
    if (!AvecObservateur) return nullptr;
    return [this](TNotification* ANotification, TypeChangementSection AChangement) {
      // Entries read "identifier:change", the change as its number. In the tests an addition gives
      // 0, an extraction 1 and a deletion 2, for example "popup2:1".
      Observe.push_back(StringVersUtf8(ANotification->FProps.FId) + ":" +
                        std::to_string(static_cast<int>(AChangement)));
    };
  }
  // Counts its calls, so a test can tell how often a section asked for sorting. The stable sort
  // leaves sections of equal identifier in their order of creation.
  void TrierSections() override {
    ++TrisSections;
    std::stable_sort(Sections.begin(), Sections.end(), [](const auto& A, const auto& B) {
      return A->Infos().Section < B->Infos().Section;
    });
  }
  std::vector<TSection*> GetSections() override {
    std::vector<TSection*> sections;
    for (const auto& section : Sections) sections.push_back(section.get());
    return sections;
  }

  // The reference stays valid when the sections are sorted, since only the owning pointers move.
  // Nothing is sorted here: a new section stays last until a notification is added.
  TSection& NouvelleSection(TypeSectionsIdentifiant AIdentifiant) {
    Sections.push_back(std::make_unique<TSection>(*this, InfosSectionNotification(AIdentifiant),
                                                  [](const TNotification& A, const TNotification& B) {
                                                    return A.FProps.FNumero < B.FProps.FNumero;
                                                  }));
    return *Sections.back();
  }

  bool Active = true;
  bool EnFermeture = false;
  bool Minuterie = true;
  bool AvecObservateur = true;
  std::deque<TNotification*> Modales;
  std::deque<TNotification*> Popups;
  std::vector<uint32_t> ArretsMinuterie;
  std::vector<std::string> Observe;
  int TrisSections = 0;
  std::vector<std::unique_ptr<TSection>> Sections;
};

// The number is set afterwards because it is what the comparer of the sections sorts by.
TNotificationProps Props(StringView AId, uint32_t ANumero, TypeModalitesAffichage AAffichage) {
  TNotificationProps props =
      TNotificationProps::CreateUnique(0, AId, AId, u"", nullptr, abnFermer, AAffichage, sceBaseProduit);
  props.FNumero = ANumero;
  return props;
}

// Gives the numbers in the section's present order, so the sorting can be checked as a plain list.
std::vector<uint32_t> Numeros(const TSection& ASection) {
  std::vector<uint32_t> numeros;
  for (int32_t i = 0; i < ASection.Nombre(); ++i) numeros.push_back(ASection.Notification(i)->FProps.FNumero);
  return numeros;
}

// A removed modal or pop-up notification leaves its queue, the others
// keeping their order; once both queues are empty the running timer stops.
TEST(Section, ARemovedNotificationLeavesItsQueueAndTheLastOneStopsTheTimer) {
  TListeMinimale liste;
  TSection& section = liste.NouvelleSection(secAdministration);
  TNotification* modale = section.Ajouter(Props(u"modale", 1, {affModale, affPopup}));
  TNotification* popup1 = section.Ajouter(Props(u"popup1", 2, {affPopup}));
  TNotification* popup2 = section.Ajouter(Props(u"popup2", 3, {affZone, affPopup}));
  TNotification* popup3 = section.Ajouter(Props(u"popup3", 4, {affPopup}));
  TNotification* zone = section.Ajouter(Props(u"zone", 5, {affZone}));
  // A modal one shown as a pop-up too waits in the modal queue only.
  liste.Modales = {modale};
  // Adding did not fill the queues in this list; the test does, with the pointers that the section
  // returned.
  liste.Popups = {popup1, popup2, popup3};

  // Forgets the five additions, so that the log below holds removals only.
  liste.Observe.clear();
  EXPECT_TRUE(section.Supprimer(modale));
  EXPECT_EQ(liste.Modales, std::deque<TNotification*>{});
  EXPECT_EQ(liste.Popups, (std::deque<TNotification*>{popup1, popup2, popup3}));
  // This one is shown in the zone only and is in neither queue, so the queues must stay as they
  // are.
  EXPECT_TRUE(section.Supprimer(zone));
  // Extraction hands the notification over to the caller instead of freeing it, hence the change 1
  // in place of 2. Its FSection still points to the section it left.
  const std::unique_ptr<TNotification> extraite = section.Extraire(popup2);
  ASSERT_EQ(extraite.get(), popup2);
  EXPECT_EQ(extraite->FSection, &section);
  EXPECT_EQ(liste.Popups, (std::deque<TNotification*>{popup1, popup3}));
  EXPECT_TRUE(section.Supprimer(popup1));
  EXPECT_EQ(liste.Popups, std::deque<TNotification*>{popup3});
  // Four notifications are gone, but popup3 still waits, so the timer must go on.
  EXPECT_TRUE(liste.ArretsMinuterie.empty());
  EXPECT_TRUE(section.Supprimer(popup3));
  EXPECT_TRUE(liste.Popups.empty());
  EXPECT_EQ(liste.ArretsMinuterie, std::vector<uint32_t>{1});
  EXPECT_EQ(liste.Observe, (std::vector<std::string>{"modale:2", "zone:2", "popup2:1", "popup1:2", "popup3:2"}));
  // The pointer is still good to use because extraite holds the object; the section must recognise
  // that it no longer owns it.
  EXPECT_FALSE(section.Supprimer(popup2)) << "no longer the section's";
  EXPECT_EQ(section.Extraire(popup2), nullptr);
  EXPECT_EQ(section.Nombre(), 0);
}

// The queues follow removals only while the list is active and not closing;
// a stopped timer is not stopped again; without observer nothing is told.
TEST(Section, QueuesAreLeftAloneByAnInactiveOrClosingList) {
  // The first three fields set the state of the list; Retiree and Arretee say whether the pop-up
  // must leave its queue and whether the timer must be stopped.
  struct TCas {
    bool Active;
    bool EnFermeture;
    bool Minuterie;
    bool Retiree;
    bool Arretee;
  };
  // The first row is the plain case; each other row changes one condition of it: timer already
  // stopped, list inactive, list closing.
  const TCas cas[] = {
      {true, false, true, true, true},
      {true, false, false, true, false},
      {false, false, true, false, false},
      {true, true, true, false, false},
  };
  for (const TCas& c : cas) {
    TListeMinimale liste;
    liste.AvecObservateur = false;
    TSection& section = liste.NouvelleSection(secSecurite);
    TNotification* popup = section.Ajouter(Props(u"popup", 1, {affPopup}));
    liste.Popups = {popup};
    // The state is set after the addition, so that it bears on the removal alone.
    liste.Active = c.Active;
    liste.EnFermeture = c.EnFermeture;
    liste.Minuterie = c.Minuterie;
    EXPECT_TRUE(section.Supprimer(popup));
    // In the last two rows the queue keeps the pointer of a deleted notification, so the test asks
    // only whether the queue is empty and never follows the pointer.
    EXPECT_EQ(liste.Popups.empty(), c.Retiree) << c.Active << c.EnFermeture << c.Minuterie;
    EXPECT_EQ(liste.ArretsMinuterie.size(), c.Arretee ? 1u : 0u) << c.Active << c.EnFermeture << c.Minuterie;
    EXPECT_TRUE(liste.Observe.empty());
  }
}

// Adding a notification sorts the list's sections, then every section's
// notifications, each with its own comparer.
TEST(Section, AnAddedNotificationSortsSectionsAndNotifications) {
  // The sections are created in another order than that of their identifiers, so the first
  // addition already has to move them.
  TListeMinimale liste;
  TSection& edt = liste.NouvelleSection(secEmploiDuTemps);
  TSection& securite = liste.NouvelleSection(secSecurite);
  TSection& administration = liste.NouvelleSection(secAdministration);
  static_cast<void>(edt.Ajouter(Props(u"e3", 3, {affZone})));
  EXPECT_EQ(liste.GetSections(), (std::vector<TSection*>{&securite, &administration, &edt}));
  static_cast<void>(edt.Ajouter(Props(u"e1", 1, {affZone})));
  static_cast<void>(securite.Ajouter(Props(u"s9", 9, {affZone})));
  static_cast<void>(securite.Ajouter(Props(u"s2", 2, {affZone})));
  static_cast<void>(edt.Ajouter(Props(u"e2", 2, {affZone})));
  // Five additions, five sorts. Numbers 3, 1, 2 added to the first section must read 1, 2, 3, and
  // 9, 2 in the second must read 2, 9.
  EXPECT_EQ(liste.TrisSections, 5);
  EXPECT_EQ(Numeros(edt), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Numeros(securite), (std::vector<uint32_t>{2, 9}));
  EXPECT_EQ(liste.Observe, (std::vector<std::string>{"e3:0", "e1:0", "s9:0", "s2:0", "e2:0"}));
}

// A section being destroyed frees its notifications, which leave their
// queues first.
TEST(Section, ADestroyedSectionTakesItsNotificationsOutOfTheQueues) {
  TListeMinimale liste;
  TSection& section = liste.NouvelleSection(secForum);
  TNotification* modale = section.Ajouter(Props(u"modale", 1, {affModale}));
  TNotification* popup = section.Ajouter(Props(u"popup", 2, {affPopup}));
  liste.Modales = {modale};
  liste.Popups = {popup};
  liste.Observe.clear();
  // Destroys the section while the list itself lives on, so the queues and logs can still be read.
  liste.Sections.clear();
  EXPECT_TRUE(liste.Modales.empty());
  EXPECT_TRUE(liste.Popups.empty());
  // One stop for two removals: when the pop-up leaves, the modal queue is not empty yet, and only
  // the second removal empties both.
  EXPECT_EQ(liste.ArretsMinuterie, std::vector<uint32_t>{1});
  // The last notification added goes first.
  EXPECT_EQ(liste.Observe, (std::vector<std::string>{"popup:2", "modale:2"}));
}

}  // namespace
}  // namespace ql::test_Notification
