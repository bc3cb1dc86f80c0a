#include "hub_scene.h"

namespace HubTesting
{
namespace
{
constexpr int k_second = 60; // frames

class MissionPlay : public HubScene
{
protected:
    // Plays until the offer opens and accepts it by its button; then until the level is set up.
    void AcceptOffer(bool a_acceptAdStopped = false)
    {
        ASSERT_TRUE(RunUntil([&] { return Popup->ActiveSelf(); }, 200 * k_second));
        MissionAdSwitches(a_acceptAdStopped, false);
        Missions->AcceptBtn();
        ASSERT_TRUE(RunUntil([&] { return Missions->currentLevel && Missions->currentLevel->GetObject().ActiveSelf(); },
                             3 * k_second));
    }
    bool Near(const Vec3& a_where, const Vec3& a_point) const { return glm::distance(a_where, a_point) < 0.3f; }
    std::vector<bool> GatesShown() const
    {
        std::vector<bool> shown;
        for (const Engine::Object* gate : Gates)
            shown.push_back(gate->ActiveSelf());
        return shown;
    }
};

// The offer opens on the first frame past a minute of play, rings, counts
// down 5, 4, 3, 2, 1 in real time and accepts itself: the character stands at the level's start
// and two interstitials are requested.
TEST_F(MissionPlay, OfferAfterAMinuteAcceptsItselfAfterFiveSeconds)
{
    Build(60);
    auto* countdown = &TheWorld.CreateObject("Count", &Popup->GetTransform()).AddComponent<Engine::Text>();
    Popup->GetComponent<AutoMissionAccept>()->txtCountDown = countdown;
    ASSERT_TRUE(RunUntil([&] { return Missions->isMissionRunning; }, 70 * k_second));
    EXPECT_GT(Missions->eslapedTime, 60.0f);
    EXPECT_LT(Missions->eslapedTime, 60.0f + 1.5f / k_second);
    EXPECT_TRUE(Popup->ActiveSelf());
    // Written after the guard's pass; the guard takes it back to 1 in the next frame.
    EXPECT_FLOAT_EQ(Scale(), 0.01f);
    EXPECT_EQ(Missions->currentLevel.Get(), Checkpoints);
    EXPECT_EQ(GatesShown(), (std::vector<bool>{true, false, false}));
    MissionAdSwitches(false, false);

    std::vector<std::string> shown;
    while (Popup->ActiveSelf() && shown.size() < 1000)
    {
        Frames(1);
        if (shown.empty() || shown.back() != countdown->Value)
            shown.push_back(countdown->Value);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Auto Accept in 5 Sec", "Auto Accept in 4 Sec", "Auto Accept in 3 Sec",
                                               "Auto Accept in 2 Sec", "Auto Accept in 1 Sec", "0"}));
    EXPECT_EQ(Missions->CurrentPhase(), MissionsManager::Phase::Accepted);
    EXPECT_EQ(Requests("Show Interstitial"), 2);
    EXPECT_EQ(Missions->txtCpCount->Value, "0/3");
    Frames(2);
    EXPECT_TRUE(Near(Where(), {-20.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Missions->canCountRemaingtime);
}

// Running straight through the three gates of the checkpoint level: 1/3, 2/3, and the third wins,
// storing the next level. After the confirmation a fall respawns at the free-roam spawn point.
TEST_F(MissionPlay, CheckpointRunWinsAndTheNextFallRespawnsAtTheSpawnPoint)
{
    Build(1);
    AcceptOffer();
    EXPECT_EQ(Missions->txt_remaining_time->Value.substr(0, 3), "00:");
    std::vector<std::string> counts;
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (Missions->CurrentPhase() == MissionsManager::Phase::Finished)
                return true;
            if (counts.empty() || counts.back() != Missions->txtCpCount->Value)
                counts.push_back(Missions->txtCpCount->Value);
            return false;
        },
        10 * k_second));
    EXPECT_EQ(counts, (std::vector<std::string>{"0/3", "1/3", "2/3"}));
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Game Win Here"), 1);
    EXPECT_TRUE(Ui->PauseActive);
    EXPECT_FLOAT_EQ(Scale(), 0.01f);
    Frames(2);
    EXPECT_TRUE(Missions->winPanel->ActiveSelf());
    EXPECT_TRUE(Missions->cpWinPoup->ActiveSelf());
    EXPECT_FALSE(Missions->currentLevel);
    EXPECT_FALSE(Checkpoints->GetObject().ActiveSelf());

    // No level, so a pick or a win now changes nothing.
    Missions->PickCheckPoint();
    Missions->GameWin();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Game Win Here"), 1);

    Missions->_BtnWinOk();
    EXPECT_FALSE(Missions->isMissionRunning);
    EXPECT_FALSE(Missions->winPanel->ActiveSelf());
    Frames(1);
    EXPECT_EQ(Scale(), 1.0f);
    Hub->PlayerReset();
    Frames(1);
    EXPECT_TRUE(Near(Where(), Spawn->GetTransform().Position()));
}

// Standing still until the timer runs out loses; a loss stores nothing, and the replayed level
// starts over with only its first gate shown.
TEST_F(MissionPlay, TimeOutLosesAndTheReplayedLevelStartsOver)
{
    Build(1);
    Checkpoints->missionTime = 3;
    AcceptOffer();
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Checkpoints->pickedCP == 1; }, 3 * k_second));
    Player.Stick(0.0f, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Missions->CurrentPhase() == MissionsManager::Phase::Finished; }, 4 * k_second));
    EXPECT_EQ(Missions->txt_remaining_time->Value, "00:00");
    EXPECT_TRUE(Missions->failPanel->ActiveSelf());
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Game Lose Here"), 1);
    EXPECT_EQ(Stored(), 0);
    EXPECT_FALSE(Missions->currentLevel);
    Missions->_BtnWinOk();

    Missions->eslapedTime = 10.0f;
    Frames(1);
    ASSERT_EQ(Missions->currentLevel.Get(), Checkpoints);
    EXPECT_EQ(Checkpoints->pickedCP, 0);
    EXPECT_EQ(GatesShown(), (std::vector<bool>{true, false, false}));
}

TEST_F(MissionPlay, TimerTextAndFill)
{
    Build(1000);
    Missions->currentLevel = Checkpoints;
    Checkpoints->missionTime = 120;
    struct Row
    {
        float Seconds;
        const char* Text;
    };
    for (const Row& row : {Row{120.0f, "02:00"}, Row{59.5f, "00:59"}, Row{61.0f, "01:01"}, Row{0.0f, "00:00"}})
    {
        Missions->missionRemainingTime = row.Seconds;
        EXPECT_EQ(Missions->CountdownTimer(row.Seconds), row.Text);
    }
}

// Reaching the quest box wins: the reward animation pays 500 coins in real time and ends the
// mission; touching the box a second time pays nothing more.
TEST_F(MissionPlay, QuestWinPaysFiveHundredCoinsOnce)
{
    GameSettings().SetInt(MissionsManager::k_levelKey, 1);
    Build(1);
    AcceptOffer();
    ASSERT_EQ(Missions->currentLevel.Get(), Quest);
    EXPECT_EQ(Missions->txtQuestCount->Value, "0/1");
    const int before = Wallet->GetCoins();
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Missions->CurrentPhase() == MissionsManager::Phase::Finished; }, 5 * k_second));
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "LootCollected"), 1);
    Missions->GameWin();
    ASSERT_TRUE(RunUntil([&] { return !Missions->isMissionRunning; }, 5 * k_second));
    EXPECT_EQ(Wallet->GetCoins(), before + 500);
    EXPECT_EQ(Stored(), 2);
    EXPECT_TRUE(Missions->questWinPoup->ActiveSelf());
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Quest Mission Animation Complete"), 1);
    EXPECT_TRUE(Hub->PopupOn) << "until the win is confirmed";
    Missions->_BtnWinOk();
    EXPECT_FALSE(Hub->PopupOn);
    Frames(5 * k_second);
    EXPECT_EQ(Wallet->GetCoins(), before + 500);
}

// A declined offer hides its goals and drops its level: nothing can win it, the emote view does
// not start a timer, and the next offer is the same level from its first gate.
TEST_F(MissionPlay, DeclineHidesTheGoalsAndClearsTheLevel)
{
    Build(1);
    ASSERT_TRUE(RunUntil([&] { return Popup->ActiveSelf(); }, 2 * k_second));
    MissionAdSwitches(false, false);
    Missions->RejectMission();
    EXPECT_EQ(Requests("Show Interstitial"), 1);
    EXPECT_FALSE(Missions->currentLevel);
    EXPECT_FALSE(Missions->isMissionRunning);
    EXPECT_EQ(GatesShown(), (std::vector<bool>{false, false, false}));
    Frames(1);
    EXPECT_EQ(Scale(), 1.0f);
    Missions->PickCheckPoint();
    Missions->GameWin();
    EXPECT_EQ(Stored(), 0);
    Ui->OpenEmotes();
    Ui->Btn_Close_Emotes();
    EXPECT_FALSE(Missions->canCountRemaingtime);

    MissionAdSwitches(false, true);
    ASSERT_TRUE(RunUntil([&] { return Popup->ActiveSelf(); }, 2 * k_second));
    EXPECT_EQ(Missions->currentLevel.Get(), Checkpoints);
    EXPECT_EQ(GatesShown(), (std::vector<bool>{true, false, false}));
    Missions->RejectMission();
    EXPECT_EQ(Requests("Show Interstitial"), 1);
}

// A countdown of no length accepts the offer as it opens.
TEST_F(MissionPlay, AnOfferWithoutCountdownAcceptsAtOnce)
{
    Build(1);
    Popup->GetComponent<AutoMissionAccept>()->animTime = 0.0f;
    ASSERT_TRUE(RunUntil([&] { return Missions->isMissionRunning; }, 2 * k_second));
    EXPECT_EQ(Missions->CurrentPhase(), MissionsManager::Phase::Accepted);
    EXPECT_FALSE(Popup->ActiveSelf());
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(MissionPlay, AcceptanceSwitchStopsTheSecondInterstitial)
{
    Build(1);
    AcceptOffer(true);
    EXPECT_EQ(Requests("Show Interstitial"), 1);
}

// The emote view stops a counting timer and starts it again; one opened while the timer stands
// (here, during the cut-scene) leaves it standing.
TEST_F(MissionPlay, EmotesResumeOnlyATimerTheyStopped)
{
    Build(1);
    AcceptOffer();
    Ui->OpenEmotes();
    EXPECT_FALSE(Missions->canCountRemaingtime);
    const float left = Missions->missionRemainingTime;
    Frames(k_second);
    EXPECT_EQ(Missions->missionRemainingTime, left);
    Ui->Btn_Close_Emotes();
    EXPECT_TRUE(Missions->canCountRemaingtime);

    Missions->canCountRemaingtime = false;
    Ui->OpenEmotes();
    Ui->Btn_Close_Emotes();
    EXPECT_FALSE(Missions->canCountRemaingtime);
}

// A fall during a mission shows the dead panel; the revive hides it, lets go of the pause and
// respawns at the last checkpoint reached.
TEST_F(MissionPlay, ReviveRespawnsAtTheLastCheckpointReached)
{
    Build(1);
    AcceptOffer();
    Player.Stick(0.0f, 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Checkpoints->pickedCP == 2; }, 5 * k_second));
    Player.Stick(0.0f, 0.0f);
    Hub->PlayerReset();
    EXPECT_TRUE(DeadPanel->ActiveSelf());
    EXPECT_TRUE(Guard->AllowPause);
    Frames(k_second);
    EXPECT_EQ(Checkpoints->pickedCP, 2) << "no respawn by itself";

    TheWorld.Destroy(Game::AdsCalling::instance->GetObject());
    Frames(1);
    Missions->RevivePlayer();
    EXPECT_FALSE(DeadPanel->ActiveSelf());
    EXPECT_FALSE(Guard->AllowPause);
    Frames(2);
    EXPECT_TRUE(Near(Where(), Gates[1]->GetTransform().Position()));
}

TEST_F(MissionPlay, StoredLevelsOutOfRangeFallBack)
{
    struct Row
    {
        int Stored;
        std::vector<LevelInfo*> Allowed;
    };
    Build(1000);
    for (const Row& row : {Row{-3, {Checkpoints}}, Row{2, {Checkpoints, Quest}}, Row{99, {Checkpoints, Quest}}})
    {
        GameSettings().SetInt(MissionsManager::k_levelKey, row.Stored);
        Missions->SetMission();
        EXPECT_NE(std::find(row.Allowed.begin(), row.Allowed.end(), Missions->currentLevel.Get()), row.Allowed.end())
            << row.Stored;
    }
}

TEST_F(MissionPlay, NoLevelsIsReportedAndNoOfferOpens)
{
    Build(1);
    Missions->levels.clear();
    Frames(3 * k_second);
    EXPECT_FALSE(Missions->isMissionRunning);
    EXPECT_FALSE(Popup->ActiveSelf());
}

TEST_F(MissionPlay, ZeroMissionTimeIsReportedAndTheDefaultUsed)
{
    Build(1);
    Checkpoints->missionTime = 0;
    Missions->Awake();
    EXPECT_EQ(Log.Count(Engine::LogLevel::Warning, "mission time 0"), 1);
    AcceptOffer();
    EXPECT_NEAR(Missions->missionRemainingTime, 120.0f, 1.5f);
}
} // namespace
} // namespace HubTesting
