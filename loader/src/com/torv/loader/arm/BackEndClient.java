package com.torv.loader.arm;

/** What the back end asks of the compiler that drives it. */
public interface BackEndClient {
    /**
     * A scratch register that holds no live value and may be overwritten by
     * the instruction sequence being emitted; never the register avoid.
     */
    int temporaryRegister(int avoid);

    /**
     * The method's code left the fragment [oldStart, oldEnd) (which ends with
     * the branch at branchAt to newStart and the literal pool) and continues
     * at newStart: open exception ranges are split here, a fragmented method
     * records the finished fragment, and the last reference map is repeated
     * at newStart.
     */
    void fragmentSwitched(int oldStart, int branchAt, int oldEnd, int newStart);
}
