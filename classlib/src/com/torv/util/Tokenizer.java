package com.torv.util;

import java.util.NoSuchElementException;

/** Splits a string at one delimiter char, token by token; tokens may be empty. */
public class Tokenizer {
    private final String string;
    /** Reused for every token. */
    private final StringBuffer token = new StringBuffer(16);
    private final char delimiter;
    private int position;
    private final int length;

    public Tokenizer(String s, char delimiter) {
        this.string = s;
        this.delimiter = delimiter;
        this.length = s.length();
    }

    /** The chars up to the next delimiter, which is consumed, or up to the end. */
    public String nextToken() {
        if (position >= length) {
            throw new NoSuchElementException();
        }
        token.setLength(0);
        while (position < length) {
            char ch = string.charAt(position++);
            if (ch == delimiter) {
                break;
            }
            token.append(ch);
        }
        return token.toString();
    }

    public boolean hasMoreTokens() {
        return position < length;
    }

    /** 1 + the number of delimiters in the whole string, whatever the position. */
    public int countTokens() {
        int count = 1;
        for (int i = 0; i < length; i++) {
            if (string.charAt(i) == delimiter) {
                count++;
            }
        }
        return count;
    }
}
