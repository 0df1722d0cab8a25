package com.torv.ams;

import com.torv.i18n.AmsText;

/**
 * A permission prompt on the console: the question, the answers the level
 * code offers (in the prompt's order: always, session, once allowed, then
 * once, session, never refused), and the answer once the user gave it.
 * Soft key 1 (yes) takes the allowing answer the prompt would preselect,
 * soft key 2 (no) the refusing one; a digit takes that answer of the list.
 */
final class PermissionQuestion {
    /** The answer bits of the level code, with their levels and texts, in the prompt's order. */
    private static final int[] ANSWER_BITS = {256, 64, 16, 8, 32, 128};
    private static final int[] ANSWER_LEVELS = {5, 4, 3, 2, 1, 0};
    private static final int[] ANSWER_TEXTS = {132, 133, 135, 136, 134, 137};
    /** The first refusing answer of the table. */
    private static final int FIRST_REFUSING = 3;

    final String text;
    /** The offered answers' levels, in order. */
    private final int[] levels = new int[ANSWER_BITS.length];
    private final int[] texts = new int[ANSWER_BITS.length];
    private int count;
    private final int yes;
    private final int no;
    /** The chosen level; -1 when there is none. */
    int answer = -1;
    /** True once the question has its answer, or can have none; the asker waits until then. */
    boolean settled;

    PermissionQuestion(int code, String text) {
        this.text = text;
        int current = code & 7;
        int yesLevel = -1;
        int noLevel = -1;
        for (int i = 0; i < ANSWER_BITS.length; i++) {
            if ((code & ANSWER_BITS[i]) == 0) {
                continue;
            }
            int level = ANSWER_LEVELS[i];
            levels[count] = level;
            texts[count] = ANSWER_TEXTS[i];
            count++;
            boolean allowing = i < FIRST_REFUSING;
            if (allowing && (yesLevel < 0 || level == current)) {
                yesLevel = level;
            } else if (!allowing && (noLevel < 0 || level == current)) {
                noLevel = level;
            }
        }
        yes = yesLevel;
        no = noLevel;
    }

    /** The question, its answers numbered from 1, and the keys. */
    void print() {
        System.out.println(text);
        for (int i = 0; i < count; i++) {
            System.out.println("  " + (i + 1) + " " + AmsText.get(texts[i]));
        }
        System.out.println(TaskManager.keys(yes >= 0 ? 221 : -1, no >= 0 ? 510 : -1));
    }

    /** Takes the answer a key gives; false when the key gives none. */
    boolean answerKey(int key) {
        int level = -1;
        if (key == TaskManager.SOFT_KEY_1) {
            level = yes;
        } else if (key == TaskManager.SOFT_KEY_2) {
            level = no;
        } else if (key >= '1' && key < '1' + count) {
            level = levels[key - '1'];
        }
        if (level < 0) {
            return false;
        }
        settle(level);
        return true;
    }

    /** Ends the question with that level (-1: no answer) and wakes the asker, under the scheduler lock. */
    void settle(int level) {
        answer = level;
        settled = true;
        Scheduler.lock.notifyAll();
    }
}
